#pragma once

#include <cstdint>
#include <exception>
#include <ostream>
#include <string>

namespace virelo {

// Why a data file was rejected. Compared by case and payload.
class StoreMigrationError : public std::exception {
public:
    enum class Kind { unsupportedVersion, decodeFailed };

    // The envelope decoded whole, but its schemaVersion is not the one this build reads.
    static StoreMigrationError unsupportedVersion(std::int64_t foundVersion) {
        return StoreMigrationError(Kind::unsupportedVersion, foundVersion, {});
    }
    // The bytes are not a valid envelope of the expected payload; the description says what failed.
    static StoreMigrationError decodeFailed(std::string description) {
        return StoreMigrationError(Kind::decodeFailed, 0, std::move(description));
    }

    Kind kind() const { return kind_; }
    std::int64_t foundVersion() const { return foundVersion_; }     // unsupportedVersion only
    const std::string& description() const { return description_; } // decodeFailed only

    // The case name; the error carries no message for users.
    const char* what() const noexcept override {
        return kind_ == Kind::unsupportedVersion ? "unsupportedVersion" : "decodeFailed";
    }

    bool operator==(const StoreMigrationError& other) const {
        return kind_ == other.kind_ && foundVersion_ == other.foundVersion_ &&
               description_ == other.description_;
    }

    friend std::ostream& operator<<(std::ostream& out, const StoreMigrationError& error) {
        if (error.kind_ == Kind::unsupportedVersion)
            return out << "unsupportedVersion(" << error.foundVersion_ << ")";
        return out << "decodeFailed(" << error.description_ << ")";
    }

private:
    StoreMigrationError(Kind kind, std::int64_t foundVersion, std::string description)
        : kind_(kind), foundVersion_(foundVersion), description_(std::move(description)) {}

    Kind kind_;
    std::int64_t foundVersion_;
    std::string description_;
};

} // namespace virelo
