#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace virelo::testing {

bool onTestDesktop() {
    const char* desktop = std::getenv("VIRELO_TEST_DESKTOP");
    return desktop && *desktop && std::getenv("DISPLAY");
}

bool waitUntil(PollEventLoop& loop, const std::function<bool()>& done, double timeoutSeconds) {
    return loop.runUntil(done, timeoutSeconds);
}

bool waitUntil(const std::function<bool()>& done, double timeoutSeconds) {
    PollEventLoop loop;
    return loop.runUntil(done, timeoutSeconds);
}

namespace {
pid_t spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    return pid;
}
} // namespace

int runProgram(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv);
    if (pid < 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : pid_(spawn(argv)) {
    if (pid_ < 0)
        throw std::runtime_error("cannot start " + argv.at(0));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

ChildProcess::~ChildProcess() {
    kill();
}

void ChildProcess::kill() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    bool reaped = waitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5);
    if (!reaped) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

DesktopScript::DesktopScript() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot connect to the test desktop");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    awaitReply(connection_, xcb_randr_query_version_reply, xcb_randr_query_version(connection_, 1, 5));
}

DesktopScript::~DesktopScript() {
    xcb_disconnect(connection_);
}

xcb_atom_t DesktopScript::atom(const std::string& name) {
    auto reply = awaitReply(connection_, xcb_intern_atom_reply,
                            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::uint32_t DesktopScript::outputNamed(const std::string& name) {
    auto resources = awaitReply(connection_, xcb_randr_get_screen_resources_current_reply,
                                xcb_randr_get_screen_resources_current(connection_, root_));
    if (!resources)
        return 0;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        auto info = awaitReply(connection_, xcb_randr_get_output_info_reply,
                               xcb_randr_get_output_info(connection_, outputs[i], XCB_CURRENT_TIME));
        if (!info)
            continue;
        std::string outputName(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                               static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
        if (outputName == name)
            return outputs[i];
    }
    return 0;
}

void DesktopScript::setEdid(std::uint32_t output, const std::vector<std::uint8_t>& edid) {
    xcb_randr_change_output_property(connection_, output, atom("EDID"), XCB_ATOM_INTEGER, 8,
                                     XCB_PROP_MODE_REPLACE, static_cast<std::uint32_t>(edid.size()), edid.data());
    sync();
}

void DesktopScript::removeEdid(std::uint32_t output) {
    xcb_randr_delete_output_property(connection_, output, atom("EDID"));
    sync();
}

void DesktopScript::setProperty(xcb_window_t window, const std::string& property, xcb_atom_t type,
                                std::uint8_t format, const void* data, std::uint32_t count) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), type, format, count, data);
    xcb_flush(connection_);
}

void DesktopScript::deleteProperty(xcb_window_t window, const std::string& property) {
    xcb_delete_property(connection_, window, atom(property));
    xcb_flush(connection_);
}

std::vector<std::uint32_t> DesktopScript::cardinals(xcb_window_t window, const std::string& property) {
    auto reply = awaitReply(connection_, xcb_get_property_reply,
                            xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_ANY, 0, 1u << 16));
    std::vector<std::uint32_t> values;
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    return values;
}

xcb_window_t DesktopScript::createWindow(int x, int y, int width, int height,
                                         const std::function<void(xcb_window_t)>& beforeMap) {
    xcb_window_t window = xcb_generate_id(connection_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    if (beforeMap)
        beforeMap(window);
    xcb_map_window(connection_, window);
    sync();
    return window;
}

void DesktopScript::destroyWindow(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    sync();
}

std::vector<xcb_window_t> DesktopScript::clientList() {
    return cardinals(root_, "_NET_CLIENT_LIST");
}

void DesktopScript::sync() {
    awaitReply(connection_, xcb_get_input_focus_reply, xcb_get_input_focus(connection_));
}

std::vector<std::uint8_t> readHexFixture(const std::string& name) {
    std::ifstream in(std::string(VIRELO_TEST_DATA_DIR) + "/data/" + name);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    std::vector<std::uint8_t> bytes;
    std::string token;
    while (in >> token)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return bytes;
}

} // namespace virelo::testing
