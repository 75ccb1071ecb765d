#pragma once

#include "Virelo/foundation/Uuid.h"

#include <exception>
#include <ostream>

namespace virelo {

// The failures the profile store names. Compared by case and payload.
class ProfileStoreError : public std::exception {
public:
    enum class Kind { profileNotFound, layoutNotFound, emptyProfileName, emptyLayoutName };

    static ProfileStoreError profileNotFound(const Uuid& id) {
        return ProfileStoreError(Kind::profileNotFound, id);
    }
    static ProfileStoreError layoutNotFound(const Uuid& id) {
        return ProfileStoreError(Kind::layoutNotFound, id);
    }
    static ProfileStoreError emptyProfileName() { return ProfileStoreError(Kind::emptyProfileName, {}); }
    static ProfileStoreError emptyLayoutName() { return ProfileStoreError(Kind::emptyLayoutName, {}); }

    Kind kind() const { return kind_; }
    // The identifier looked for; nil for the two name cases.
    const Uuid& id() const { return id_; }

    // The case name; the error carries no message for users.
    const char* what() const noexcept override;

    bool operator==(const ProfileStoreError& other) const { return kind_ == other.kind_ && id_ == other.id_; }

    friend std::ostream& operator<<(std::ostream& out, const ProfileStoreError& error) {
        out << error.what();
        if (error.kind_ == Kind::profileNotFound || error.kind_ == Kind::layoutNotFound)
            out << "(" << error.id_.text() << ")";
        return out;
    }

private:
    ProfileStoreError(Kind kind, const Uuid& id) : kind_(kind), id_(id) {}

    Kind kind_;
    Uuid id_;
};

inline const char* ProfileStoreError::what() const noexcept {
    switch (kind_) {
    case Kind::profileNotFound:
        return "profileNotFound";
    case Kind::layoutNotFound:
        return "layoutNotFound";
    case Kind::emptyProfileName:
        return "emptyProfileName";
    case Kind::emptyLayoutName:
        return "emptyLayoutName";
    }
    return "ProfileStoreError";
}

} // namespace virelo
