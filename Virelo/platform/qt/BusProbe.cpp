#include "Virelo/platform/qt/BusProbe.h"

#include <cstdlib>
#include <dbus/dbus.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace virelo {

namespace {

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};

// Frees what the calls below may have set.
struct ScopedError : DBusError {
    ScopedError() { dbus_error_init(this); }
    ~ScopedError() { dbus_error_free(this); }
    ScopedError(const ScopedError&) = delete;
    ScopedError& operator=(const ScopedError&) = delete;
};

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// Connects and says Hello, without bound: libdbus waits without a timeout while it authenticates.
BusProbe::Answer ask(const std::string& address, std::chrono::milliseconds bound) {
    ScopedError error;
    std::unique_ptr<DBusConnection, ConnectionCloser> connection(
        dbus_connection_open_private(address.c_str(), &error));
    if (!connection)
        return BusProbe::Answer::unreachable;
    dbus_connection_set_exit_on_disconnect(connection.get(), false);
    std::unique_ptr<DBusMessage, MessageUnref> hello(
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    if (!hello)
        return BusProbe::Answer::unreachable;
    std::unique_ptr<DBusMessage, MessageUnref> reply(dbus_connection_send_with_reply_and_block(
        connection.get(), hello.get(), static_cast<int>(bound.count()), &error));
    if (reply)
        return BusProbe::Answer::answered;
    if (!dbus_connection_get_is_connected(connection.get()))
        return BusProbe::Answer::unreachable; // refused us, or went away
    // An error reply of the bus is an answer too.
    const bool waitedOut =
        dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT);
    return waitedOut ? BusProbe::Answer::silent : BusProbe::Answer::answered;
}

} // namespace

std::optional<std::string> BusProbe::sessionBusAddress() {
    if (auto address = variable("DBUS_SESSION_BUS_ADDRESS"))
        return address;
    auto runtime = variable("XDG_RUNTIME_DIR");
    if (!runtime)
        return std::nullopt;
    const std::string socket = *runtime + "/bus";
    struct stat status {};
    if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return std::nullopt;
    std::unique_ptr<char, decltype(&dbus_free)> escaped(dbus_address_escape_value(socket.c_str()), dbus_free);
    if (!escaped)
        return std::nullopt;
    return "unix:path=" + std::string(escaped.get());
}

std::string BusProbe::systemBusAddress() {
    return variable("DBUS_SYSTEM_BUS_ADDRESS").value_or("unix:path=/var/run/dbus/system_bus_socket");
}

BusProbe::Answer BusProbe::probe(const std::string& address, std::chrono::milliseconds bound) {
    // The one thread of the program besides Qt's own: it shares nothing with the rest and, when the
    // bus keeps silent, stays blocked on its own socket until the process ends.
    auto outcome = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = outcome->get_future();
    std::thread([address, bound, outcome] { outcome->set_value(ask(address, bound)); }).detach();
    if (answer.wait_for(bound) != std::future_status::ready)
        return Answer::silent;
    return answer.get();
}

} // namespace virelo
