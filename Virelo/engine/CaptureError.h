#pragma once

#include <exception>
#include <ostream>

namespace virelo {

// The failures the capture names. They carry no message for users: the callers drop them.
class CaptureError : public std::exception {
public:
    enum class Kind { emptyLayoutName, nameTooLong, noWindowsFound, noProfileMatched };

    static CaptureError emptyLayoutName() { return CaptureError(Kind::emptyLayoutName); }
    static CaptureError nameTooLong() { return CaptureError(Kind::nameTooLong); }
    static CaptureError noWindowsFound() { return CaptureError(Kind::noWindowsFound); }
    static CaptureError noProfileMatched() { return CaptureError(Kind::noProfileMatched); }

    Kind kind() const { return kind_; }
    // The case name.
    const char* what() const noexcept override {
        switch (kind_) {
        case Kind::emptyLayoutName:
            return "emptyLayoutName";
        case Kind::nameTooLong:
            return "nameTooLong";
        case Kind::noWindowsFound:
            return "noWindowsFound";
        case Kind::noProfileMatched:
            return "noProfileMatched";
        }
        return "CaptureError";
    }

    bool operator==(const CaptureError& other) const { return kind_ == other.kind_; }
    friend std::ostream& operator<<(std::ostream& out, const CaptureError& error) {
        return out << error.what();
    }

private:
    explicit CaptureError(Kind kind) : kind_(kind) {}

    Kind kind_;
};

} // namespace virelo
