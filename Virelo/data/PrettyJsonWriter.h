#pragma once

#include "Virelo/foundation/Date.h"
#include "Virelo/foundation/Uuid.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace virelo::json {

// Writes JSON straight from records, byte for byte as dumpPretty writes the same values as a tree:
// two-space indents, one member per line, numbers and text formatted and escaped by the JSON
// library's own rules (text that is not UTF-8 with replacement characters). It keeps no tree, so a
// large file costs one pass. The caller writes the members of every object in ascending order of
// their keys, as the tree does.
class PrettyJsonWriter {
public:
    // Room for about that many bytes up front: growing a text of megabytes step by step costs more
    // than writing it.
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's key, a field name that needs no escaping; its value follows.
    void key(std::string_view name);

    void string(std::string_view text);
    // Throws EncodingError, naming `what`, for a non-finite number.
    void number(double value, std::string_view what);
    void integer(std::int64_t value);
    void boolean(bool value);
    void uuid(const Uuid& id);
    void date(Date date);

    // The text written; the writer is empty afterwards.
    std::string take();

    // The value as a read of what the writer writes for it gives it back: text that is not UTF-8
    // with the replacement characters written in its place, a date to the whole second.
    static void makeAsWritten(std::string& text);
    static void makeAsWritten(Date& date);

private:
    // Before a value or a key: the line break and indent that separate it from what came before.
    void separate();
    void close(char bracket);

    std::string out_;
    // Per open object or array: whether it has a member yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

} // namespace virelo::json
