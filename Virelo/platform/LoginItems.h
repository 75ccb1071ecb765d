#pragma once

#include <exception>
#include <ostream>
#include <string>

namespace virelo {

// Where the main application stands with the system's login items. The numbers are the ones the
// system reports.
enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// A register or unregister call the system refused; reason is the system's own text, unchanged.
class LoginItemError : public std::exception {
public:
    explicit LoginItemError(std::string reason) : reason_(std::move(reason)) {}

    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return reason_.c_str(); }

    bool operator==(const LoginItemError& other) const { return reason_ == other.reason_; }
    friend std::ostream& operator<<(std::ostream& out, const LoginItemError& error) {
        return out << "LoginItemError(" << error.reason_ << ")";
    }

private:
    std::string reason_;
};

// The login item that starts this program when the user logs in.
class LoginItems {
public:
    virtual ~LoginItems() = default;

    // Read afresh on every call.
    virtual LoginItemStatus mainApplicationStatus() const = 0;
    // Both throw LoginItemError when the system refuses; the status is then unchanged.
    virtual void registerMainApplication() = 0;
    virtual void unregisterMainApplication() = 0;
};

} // namespace virelo
