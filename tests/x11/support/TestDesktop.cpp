#include "support/TestDesktop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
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
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
            int childFd = -1, int writeEnd = -1) {
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        std::string variable(*e);
        std::string name = variable.substr(0, variable.find('='));
        bool overridden = false;
        for (const auto& extra : environment)
            overridden = overridden || extra.substr(0, extra.find('=')) == name;
        if (!overridden)
            variables.push_back(variable);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> env;
    for (auto& variable : variables)
        env.push_back(variable.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (childFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, writeEnd, childFd);
    pid_t pid = -1;
    int result = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}
} // namespace

int runProgram(const std::vector<std::string>& argv, double timeoutSeconds) {
    pid_t pid = spawn(argv);
    if (pid < 0)
        return -1;
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutSeconds)) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           int outputFd) {
    int fds[2] = {-1, -1};
    if (outputFd >= 0 && ::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    // A test that crashes never reaches the destructor: the child then dies with it, rather than
    // linger and keep the test runner waiting on the output they share.
    std::vector<std::string> command{"setpriv", "--pdeathsig", "KILL", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    pid_ = spawn(command, environment, outputFd, fds[1]);
    if (fds[1] >= 0)
        ::close(fds[1]);
    output_ = fds[0];
    if (pid_ < 0)
        throw std::runtime_error("cannot start " + argv.at(0));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), output_(std::exchange(other.output_, -1)) {}

ChildProcess::~ChildProcess() {
    kill();
    if (output_ >= 0)
        ::close(output_);
}

void ChildProcess::kill(int signal) {
    if (pid_ <= 0)
        return;
    ::kill(pid_, signal);
    bool reaped = waitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5);
    if (!reaped) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

bool ChildProcess::exited() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_)
        pid_ = -1;
    return pid_ <= 0;
}

std::string ChildProcess::readLine(double timeoutSeconds) {
    std::string line;
    PollEventLoop loop;
    bool done = false;
    auto watch = loop.watchReadable(output_, [&] {
        char c;
        ssize_t n = ::read(output_, &c, 1);
        if (n <= 0 || c == '\n')
            done = true;
        else
            line.push_back(c);
    });
    loop.runUntil([&] { return done; }, timeoutSeconds);
    return line;
}

PrivateXServer::PrivateXServer()
    : server_({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x800x24"}, {},
              3) {
    std::string number = server_.readLine();
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

void PrivateXServer::kill() {
    server_.kill(9);
    removeLeftovers();
}

void PrivateXServer::removeLeftovers() {
    std::string number = display_.substr(1);
    ::unlink(("/tmp/.X" + number + "-lock").c_str());
    ::unlink(("/tmp/.X11-unix/X" + number).c_str());
}

DesktopScript::DesktopScript(const char* displayName) {
    connection_ = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot connect to the test desktop");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    awaitReply(connection_, xcb_randr_query_version_reply, xcb_randr_query_version(connection_, 1, 5));
}

DesktopScript::~DesktopScript() {
    xcb_disconnect(connection_);
}

xcb_atom_t DesktopScript::atom(const std::string& name) {
    auto reply =
        awaitReply(connection_, xcb_intern_atom_reply,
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
                                     XCB_PROP_MODE_REPLACE, static_cast<std::uint32_t>(edid.size()),
                                     edid.data());
    sync();
}

void DesktopScript::removeEdid(std::uint32_t output) {
    xcb_randr_delete_output_property(connection_, output, atom("EDID"));
    sync();
}

std::vector<std::uint8_t> DesktopScript::edid(std::uint32_t output) {
    auto reply = awaitReply(
        connection_, xcb_randr_get_output_property_reply,
        xcb_randr_get_output_property(connection_, output, atom("EDID"), XCB_ATOM_ANY, 0, 1024, 0, 0));
    if (!reply || reply->format != 8)
        return {};
    const std::uint8_t* data = xcb_randr_get_output_property_data(reply.get());
    return std::vector<std::uint8_t>(data, data + xcb_randr_get_output_property_data_length(reply.get()));
}

KeptEdids::KeptEdids(DesktopScript& script) : script_(script) {
    for (const char* name : {"DUMMY0", "DUMMY1"})
        if (std::uint32_t output = script_.outputNamed(name))
            kept_.emplace_back(output, script_.edid(output));
}

KeptEdids::~KeptEdids() {
    for (const auto& [output, edid] : kept_) {
        if (edid.empty())
            script_.removeEdid(output);
        else
            script_.setEdid(output, edid);
    }
}

void DesktopScript::setProperty(xcb_window_t window, const std::string& property, xcb_atom_t type,
                                std::uint8_t format, const void* data, std::uint32_t count) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), type, format, count,
                        data);
    xcb_flush(connection_);
}

void DesktopScript::deleteProperty(xcb_window_t window, const std::string& property) {
    xcb_delete_property(connection_, window, atom(property));
    xcb_flush(connection_);
}

std::vector<std::uint32_t> DesktopScript::cardinals(xcb_window_t window, const std::string& property) {
    auto reply =
        awaitReply(connection_, xcb_get_property_reply,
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
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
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

xcb_window_t DesktopScript::clientWithPid(pid_t pid) {
    for (auto window : clientList()) {
        auto value = cardinals(window, "_NET_WM_PID");
        if (!value.empty() && value[0] == static_cast<std::uint32_t>(pid))
            return window;
    }
    return 0;
}

xcb_window_t DesktopScript::clientWithClass(const std::string& wmClass) {
    for (auto window : clientList()) {
        auto reply =
            awaitReply(connection_, xcb_get_property_reply,
                       xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256));
        if (!reply)
            continue;
        std::string value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
        auto nul = value.find('\0');
        if (nul != std::string::npos && value.substr(nul + 1, wmClass.size() + 1) == wmClass + '\0')
            return window;
    }
    return 0;
}

Rect DesktopScript::outerFrame(xcb_window_t window) {
    auto geometry = awaitReply(connection_, xcb_get_geometry_reply, xcb_get_geometry(connection_, window));
    auto position = awaitReply(connection_, xcb_translate_coordinates_reply,
                               xcb_translate_coordinates(connection_, window, root_, 0, 0));
    if (!geometry || !position)
        return {};
    auto e = cardinals(window, "_NET_FRAME_EXTENTS");
    if (e.size() < 4)
        e = {0, 0, 0, 0};
    auto m = cardinals(window, "_GTK_FRAME_EXTENTS");
    if (m.size() < 4)
        m = {0, 0, 0, 0};
    double left = double(e[0]) - m[0], right = double(e[1]) - m[1];
    double top = double(e[2]) - m[2], bottom = double(e[3]) - m[3];
    return {double(position->dst_x) - left, double(position->dst_y) - top,
            double(geometry->width) + left + right, double(geometry->height) + top + bottom};
}

bool DesktopScript::viewable(xcb_window_t window) {
    auto attributes = awaitReply(connection_, xcb_get_window_attributes_reply,
                                 xcb_get_window_attributes(connection_, window));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool DesktopScript::waitUntilSettled(PollEventLoop& loop, const std::vector<xcb_window_t>& windows,
                                     double quietSeconds, double timeoutSeconds) {
    std::vector<Rect> last;
    auto since = std::chrono::steady_clock::now();
    return waitUntil(
        loop,
        [&] {
            std::vector<Rect> now;
            for (auto window : windows)
                now.push_back(viewable(window) ? outerFrame(window) : Rect{});
            auto clock = std::chrono::steady_clock::now();
            if (now != last ||
                std::any_of(now.begin(), now.end(), [](const Rect& r) { return r.isEmpty(); })) {
                last = now;
                since = clock;
                return false;
            }
            return std::chrono::duration<double>(clock - since).count() >= quietSeconds;
        },
        timeoutSeconds);
}

std::vector<std::string> DesktopScript::states(xcb_window_t window) {
    std::vector<std::string> names;
    for (auto state : cardinals(window, "_NET_WM_STATE")) {
        auto reply = awaitReply(connection_, xcb_get_atom_name_reply, xcb_get_atom_name(connection_, state));
        if (reply)
            names.emplace_back(xcb_get_atom_name_name(reply.get()),
                               static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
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
