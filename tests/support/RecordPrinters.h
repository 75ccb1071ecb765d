#pragma once

#include "Virelo/data/RecordCoding.h"

#include <ostream>

// Readable failure messages for the saved records: GoogleTest finds these by argument lookup.
namespace virelo {

namespace detail {
template <typename T> void printAsJson(const T& value, std::ostream* out) {
    try {
        *out << toJson(value).dump();
    } catch (const json::EncodingError& error) {
        *out << "<" << error.what() << ">";
    }
}
} // namespace detail

inline void PrintTo(const MonitorProfile& value, std::ostream* out) {
    detail::printAsJson(value, out);
}
inline void PrintTo(const SavedLayout& value, std::ostream* out) {
    detail::printAsJson(value, out);
}
inline void PrintTo(const SavedLayoutEntry& value, std::ostream* out) {
    detail::printAsJson(value, out);
}
inline void PrintTo(const AppSettings& value, std::ostream* out) {
    detail::printAsJson(value, out);
}
inline void PrintTo(const Uuid& value, std::ostream* out) {
    *out << value.text();
}

} // namespace virelo
