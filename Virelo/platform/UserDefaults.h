#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace virelo {

// A change the user defaults could not store (the file cannot be written, or a folder stands in its
// place); the text says why, with the file's path where there is one.
class UserDefaultsError : public std::runtime_error {
public:
    explicit UserDefaultsError(const std::string& reason) : std::runtime_error(reason) {}
};

// The user's small persistent preferences: typed values under text keys, kept across launches.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // 0 when the key is absent; a stored boolean reads as 0 or 1.
    virtual std::int64_t integerForKey(std::string_view key) const = 0;
    // false when the key is absent; a stored integer reads as true when it is not 0.
    virtual bool boolForKey(std::string_view key) const = 0;
    virtual bool hasValueForKey(std::string_view key) const = 0;

    // Each change is stored before the call returns; one that cannot be stored throws
    // UserDefaultsError (the value may still read back in this process, but not in the next).
    virtual void setIntegerForKey(std::string_view key, std::int64_t value) = 0;
    virtual void setBoolForKey(std::string_view key, bool value) = 0;
    virtual void removeValueForKey(std::string_view key) = 0;
};

} // namespace virelo
