#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace virelo {

// Whether a D-Bus bus answers, asked on a private connection of its own before Qt opens its
// connection: Qt waits for a bus without bound, and a bus that accepts the connection and never
// answers would hold the program's start for ever.
class BusProbe {
public:
    enum class Answer {
        answered,
        silent,      // connected, but no answer within the bound
        unreachable, // no address, nothing listening, or the connection was refused
    };

    // The session bus's address: DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when it exists;
    // absent when neither names one.
    static std::optional<std::string> sessionBusAddress();
    // DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
    static std::string systemBusAddress();

    // Connects and says Hello, waiting at most `bound` for the reply (silent when it takes longer).
    static Answer probe(const std::string& address, std::chrono::milliseconds bound);

    // An address that fails at once, for the environment variable of a bus that must not be waited
    // for: every later connection of the process sees no bus there.
    static constexpr const char* unusableAddress = "unix:path=/dev/null";
};

} // namespace virelo
