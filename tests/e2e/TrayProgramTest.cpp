// The real program on the test desktop with a tray host: started, its icon embedded, its menu
// opened with a click, a restore chosen there, a second copy turned away, the tray host restarted.
#include "Virelo/platform/qt/QtUserDefaults.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/services/Services.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <QImage>
#include <QSet>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

bool within(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

std::string desktopFile(const std::string& name) {
    return std::string(std::getenv("VIRELO_TEST_DESKTOP")) + "/" + name;
}

// The exit status once the process has ended, without reaping it; -1 when it is still running
// after timeoutSeconds or did not exit normally.
int exitStatus(pid_t pid, double timeoutSeconds) {
    int status = -1;
    waitUntil(
        [&] {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid != pid)
                return false;
            status = info.si_code == CLD_EXITED ? info.si_status : -1;
            return true;
        },
        timeoutSeconds);
    return status;
}

class TrayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        script = std::make_unique<DesktopScript>();
        if (!trayHostRunning())
            GTEST_SKIP() << "needs a tray host: VIRELO_TRAY_HOST=tint2 scripts/test-desktop run ctest -L e2e";
        // Monitors without EDIDs look alike, and a layout could land on the other one.
        keptEdids = std::make_unique<KeptEdids>(*script);
        left = script->outputNamed("DUMMY0");
        right = script->outputNamed("DUMMY1");
        script->setEdid(left, readHexFixture("dell-u2415.edid.hex"));
        script->setEdid(right, readHexFixture("lg-1600x900.edid.hex"));
        environment = {"XDG_DATA_HOME=" + (home / "data").string(),
                       "XDG_CONFIG_HOME=" + (home / "config").string()};
        // The one-time reset of a first start would remove the data prepared below.
        QtUserDefaults(home / "config" / "Virelo" / "UserDefaults.conf")
            .setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
    }

    bool trayHostRunning() {
        auto reply = xcb_get_selection_owner_reply(
            script->connection(),
            xcb_get_selection_owner(script->connection(), script->atom("_NET_SYSTEM_TRAY_S0")), nullptr);
        bool owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return owned;
    }

    // The program's tray icon: a window of the program that the tray host has taken in.
    xcb_window_t embeddedIcon() {
        for (xcb_window_t window : windowsOfClass("virelo")) {
            auto tree = xcb_query_tree_reply(script->connection(),
                                             xcb_query_tree(script->connection(), window), nullptr);
            bool embedded = tree && tree->parent != script->root();
            std::free(tree);
            auto attributes = xcb_get_window_attributes_reply(
                script->connection(), xcb_get_window_attributes(script->connection(), window), nullptr);
            bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (embedded && viewable)
                return window;
        }
        return 0;
    }

    std::vector<xcb_window_t> windowsOfClass(const std::string& wmClass) {
        std::vector<xcb_window_t> found;
        std::vector<xcb_window_t> pending{script->root()};
        while (!pending.empty()) {
            xcb_window_t window = pending.back();
            pending.pop_back();
            auto tree = xcb_query_tree_reply(script->connection(),
                                             xcb_query_tree(script->connection(), window), nullptr);
            if (!tree)
                continue;
            xcb_window_t* children = xcb_query_tree_children(tree);
            pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
            auto property = xcb_get_property_reply(
                script->connection(),
                xcb_get_property(script->connection(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                nullptr);
            if (property) {
                std::string value(static_cast<const char*>(xcb_get_property_value(property)),
                                  static_cast<std::size_t>(xcb_get_property_value_length(property)));
                if (value.find(wmClass + '\0') != std::string::npos)
                    found.push_back(window);
                std::free(property);
            }
        }
        return found;
    }

    bool isViewable(xcb_window_t window) {
        auto attributes = xcb_get_window_attributes_reply(
            script->connection(), xcb_get_window_attributes(script->connection(), window), nullptr);
        bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    std::string windowName(xcb_window_t window) {
        auto property = xcb_get_property_reply(script->connection(),
                                               xcb_get_property(script->connection(), 0, window,
                                                                script->atom("_NET_WM_NAME"),
                                                                script->atom("UTF8_STRING"), 0, 256),
                                               nullptr);
        std::string name;
        if (property)
            name.assign(static_cast<const char*>(xcb_get_property_value(property)),
                        static_cast<std::size_t>(xcb_get_property_value_length(property)));
        std::free(property);
        return name;
    }

    // A popup menu of the program is on screen (the icon, embedded in the tray, is no popup).
    bool menuOpen() {
        for (xcb_window_t window : windowsOfClass("virelo")) {
            auto tree = xcb_query_tree_reply(script->connection(),
                                             xcb_query_tree(script->connection(), window), nullptr);
            const bool topLevel = tree && tree->parent == script->root();
            std::free(tree);
            if (!topLevel)
                continue;
            auto attributes = xcb_get_window_attributes_reply(
                script->connection(), xcb_get_window_attributes(script->connection(), window), nullptr);
            bool popup = attributes && attributes->override_redirect &&
                         attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (popup)
                return true;
        }
        return false;
    }

    // Reads what the program says on the descriptor it was started with until a line holds `text`;
    // the lines read, the last one holding it unless time ran out.
    static std::vector<std::string> readUntil(ChildProcess& program, const std::string& text,
                                              double timeoutSeconds = 20) {
        std::vector<std::string> said;
        for (std::string line; said.size() < 40 && !(line = program.readLine(timeoutSeconds)).empty();) {
            said.push_back(line);
            if (line.find(text) != std::string::npos)
                break;
        }
        return said;
    }

    std::unique_ptr<ChildProcess> startProgram(int outputFd = -1) {
        auto program =
            std::make_unique<ChildProcess>(std::vector<std::string>{VIRELO_PROGRAM}, environment, outputFd);
        return program;
    }

    void clickIcon(xcb_window_t icon) {
        ASSERT_EQ(
            runProgram({"xdotool", "mousemove", "--window", std::to_string(icon), "8", "8", "click", "1"}),
            0);
    }

    // Clicks the icon until its menu is open. A click right after one of the program's windows
    // closed or was minimized can go unanswered; a user clicks again.
    bool openMenu(xcb_window_t icon) {
        for (int click = 0; click < 4; ++click) {
            clickIcon(icon);
            if (waitUntil([&] { return menuOpen(); }, 1.5))
                return true;
        }
        return false;
    }

    void restartTrayHost() {
        std::ifstream pidFile(desktopFile("tint2.pid"));
        pid_t pid = 0;
        pidFile >> pid;
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return !trayHostRunning(); }));
        startTrayHost();
    }
    void startTrayHost() {
        ASSERT_EQ(
            runProgram(
                {"sh", "-c",
                 "tint2 -c \"$VIRELO_TEST_DESKTOP/tint2rc\" >>\"$VIRELO_TEST_DESKTOP/tint2.log\" 2>&1 & "
                 "echo $! >\"$VIRELO_TEST_DESKTOP/tint2.pid\""}),
            0);
        ASSERT_TRUE(waitUntil([&] { return trayHostRunning(); }));
    }

    TemporaryFolder home;
    std::vector<std::string> environment;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<KeptEdids> keptEdids;
    std::uint32_t left = 0, right = 0;
};

} // namespace

TEST_F(TrayProgramTest, MenuRestoresALayoutTheCaptureServiceSaved) {
    // Two windows, captured in-process by the services the program is made of.
    ChildProcess terminal({"xterm", "-T", "alpha", "-geometry", "60x15+120+140"});
    ChildProcess clock({"xclock", "-geometry", "240x240+700+180"});
    xcb_window_t terminalWindow = 0, clockWindow = 0;
    ASSERT_TRUE(waitUntil([&] {
        return (terminalWindow = script->clientWithPid(terminal.pid())) &&
               (clockWindow = script->clientWithPid(clock.pid())) &&
               script->cardinals(terminalWindow, "_NET_FRAME_EXTENTS").size() == 4 &&
               script->cardinals(clockWindow, "_NET_FRAME_EXTENTS").size() == 4;
    }));
    const Rect terminalFrame = script->outerFrame(terminalWindow);
    const Rect clockFrame = script->outerFrame(clockWindow);
    {
        PollEventLoop loop;
        X11Platform platform(loop, RunningApplication{::getpid(), "com.zarnel.virelo.test", "Test"});
        SimulatedDesktop rest;
        rest.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        Services services(
            x11WithSimulatedRest(loop, platform, rest, AppSupportPaths(home / "data" / "Virelo")));
        CaptureService& capture = services.captureService();
        const SavedLayout desk =
            capture.captureLayout("Desk", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
        ASSERT_EQ(desk.entries.size(), 2u);
    }
    ASSERT_EQ(runProgram({"xdotool", "windowmove", "--sync", std::to_string(terminalWindow), "900", "600"}),
              0);
    ASSERT_EQ(runProgram({"xdotool", "windowmove", "--sync", std::to_string(clockWindow), "1300", "200"}), 0);

    auto program = startProgram();
    xcb_window_t icon = 0;
    ASSERT_TRUE(waitUntil([&] { return (icon = embeddedIcon()) != 0; }, 20))
        << "the icon never reached the tray";
    clickIcon(icon);
    ASSERT_TRUE(waitUntil([&] { return menuOpen(); })) << "a click did not open the menu";
    // Save Layout…, Update Layout, then the setup's one layout, "Desk (auto)".
    ASSERT_EQ(runProgram({"xdotool", "key", "--delay", "80", "Down", "Down", "Down", "Return"}), 0);

    EXPECT_TRUE(waitUntil([&] {
        return within(script->outerFrame(terminalWindow), terminalFrame, 2) &&
               within(script->outerFrame(clockWindow), clockFrame, 2);
    })) << "the windows did not come back";

    EXPECT_FALSE(program->exited());

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitStatus(program->pid(), 10), 0) << "SIGTERM ends the program cleanly";
}

TEST_F(TrayProgramTest, SecondCopyExitsAtOnceAndBringsBackTheFirstsSettingsWindow) {
    auto first = startProgram();
    xcb_window_t icon = 0;
    ASSERT_TRUE(waitUntil([&] { return (icon = embeddedIcon()) != 0; }, 20));
    clickIcon(icon);
    ASSERT_TRUE(waitUntil([&] { return menuOpen(); }));
    // From the top the keys wrap to the last items: Quit Virelo, then Settings….
    ASSERT_EQ(runProgram({"xdotool", "key", "--delay", "80", "Up", "Up", "Return"}), 0);
    xcb_window_t settings = 0;
    ASSERT_TRUE(waitUntil([&] {
        return (settings = script->clientWithClass("virelo")) && isViewable(settings);
    })) << "the settings window did not open";
    EXPECT_EQ(windowName(settings), "Virelo Settings") << "the title as the taskbar shows it";
    ASSERT_EQ(runProgram({"xdotool", "windowminimize", "--sync", std::to_string(settings)}), 0);
    ASSERT_TRUE(waitUntil([&] { return !isViewable(settings); }));

    EXPECT_EQ(runProgram({"env", environment[0], environment[1], "timeout", "20", VIRELO_PROGRAM}), 0);
    EXPECT_TRUE(waitUntil([&] { return isViewable(settings); }))
        << "the open settings window did not come back";
    EXPECT_FALSE(first->exited());
}

TEST_F(TrayProgramTest, WithoutATrayHostTheProgramSaysSoOnceAndShowsItsIconWhenOneComes) {
    std::ifstream pidFile(desktopFile("tint2.pid"));
    pid_t pid = 0;
    pidFile >> pid;
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return !trayHostRunning(); }));

    auto program = startProgram(2);
    std::vector<std::string> said;
    for (std::string line; said.size() < 20 && !(line = program->readLine(20)).empty();) {
        said.push_back(line);
        if (line.find("no system tray") != std::string::npos)
            break;
    }
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("no system tray is running"), std::string::npos);
    startTrayHost();
    EXPECT_TRUE(waitUntil([&] { return embeddedIcon() != 0; }, 20));

    restartTrayHost();
    EXPECT_TRUE(waitUntil([&] { return embeddedIcon() != 0; }, 20)) << "the icon did not come back";
    EXPECT_FALSE(program->exited());
}

// A bus socket that takes connections (into its backlog) and never says a word.
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path) : path_(path) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(socket_, 16), 0);
    }
    ~SilentBus() {
        ::close(socket_);
        std::filesystem::remove(path_);
    }
    std::string address() const { return "unix:path=" + path_.string(); }

private:
    std::filesystem::path path_;
    int socket_ = -1;
};

TEST_F(TrayProgramTest, WithoutAnXDisplayTheProgramSaysWhichOneAndExitsWithStatusOne) {
    struct Case {
        std::vector<std::string> command;
        std::string said;
    };
    const Case cases[] = {
        {{"env", "-u", "DISPLAY", VIRELO_PROGRAM}, "virelo: cannot open the X display (DISPLAY is not set)"},
        {{"env", "DISPLAY=:4077", VIRELO_PROGRAM}, "virelo: cannot open the X display \":4077\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        ChildProcess program(c.command, environment, 2);
        EXPECT_EQ(readUntil(program, "X display", 10).back(), c.said);
        EXPECT_EQ(exitStatus(program.pid(), 10), 1) << "an exit, not Qt's abort";
    }
}

TEST_F(TrayProgramTest, ASessionBusThatNeverAnswersHoldsTheStartOnlyAFewSecondsAndIsSaidOnce) {
    SilentBus bus(home / "silent-bus");
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    auto program = startProgram(2);
    const auto said = readUntil(*program, "session bus");
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "virelo: the session bus does not answer; going on without it, so a second copy "
                           "of Virelo cannot be noticed");
    EXPECT_TRUE(waitUntil([&] { return embeddedIcon() != 0; }, 20)) << "the start went no further";
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitStatus(program->pid(), 10), 0);
}

TEST_F(TrayProgramTest, WithoutASessionBusTheProgramSaysOnceThatASecondCopyGoesUnnoticed) {
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus-here").string());
    auto program = startProgram(2);
    const auto said = readUntil(*program, "session bus");
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "virelo: no session bus; a second copy of Virelo cannot be noticed");
    EXPECT_TRUE(waitUntil([&] { return embeddedIcon() != 0; }, 20));
    const auto more = readUntil(*program, "session bus", 2);
    EXPECT_TRUE(more.empty() || more.back().find("session bus") == std::string::npos) << "said once";
}

TEST_F(TrayProgramTest, ASigtermEndsAStartThatIsHeldUp) {
    SilentBus bus(home / "silent-bus");
    std::filesystem::create_directories(home / "data" / "Virelo");
    const std::filesystem::path fifo = home / "data" / "Virelo" / "settings.json";
    // Held up asking a silent bus, and held up reading a settings file that is a FIFO nobody writes to.
    const std::vector<std::string> holdUps = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "fifo"};
    for (const std::string& holdUp : holdUps) {
        SCOPED_TRACE(holdUp);
        std::vector<std::string> started = environment;
        if (holdUp == "fifo")
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        else
            started.push_back(holdUp);
        ChildProcess program({VIRELO_PROGRAM}, started);
        ::usleep(1500 * 1000);
        ::kill(program.pid(), SIGTERM);
        EXPECT_TRUE(waitUntil(
            [&] {
                siginfo_t info{};
                return ::waitid(P_PID, static_cast<id_t>(program.pid()), &info,
                                WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid == program.pid();
            },
            10))
            << "the program is still running";
    }
}

TEST_F(TrayProgramTest, TheSaveLayoutSheetShowsItsTextsInACaptureOfTheScreen) {
    auto program = startProgram();
    xcb_window_t icon = 0;
    ASSERT_TRUE(waitUntil([&] { return (icon = embeddedIcon()) != 0; }, 20));
    clickIcon(icon);
    ASSERT_TRUE(waitUntil([&] { return menuOpen(); }));
    ASSERT_EQ(runProgram({"xdotool", "key", "--delay", "80", "Up", "Up", "Return"}), 0); // Settings…
    xcb_window_t settings = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (settings = script->clientWithClass("virelo")) && isViewable(settings); }));
    ::usleep(500 * 1000); // placed and drawn
    // "Save Current Layout", under the Current Display Setup card of the Layouts pane.
    ASSERT_EQ(runProgram(
                  {"xdotool", "mousemove", "--window", std::to_string(settings), "300", "308", "click", "1"}),
              0);
    xcb_window_t sheet = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (xcb_window_t window : script->clientList())
            if (window != settings && isViewable(window) && windowName(window) == "Save Layout")
                sheet = window;
        return sheet != 0;
    })) << "the sheet did not open";
    ::usleep(500 * 1000);

    const std::string file = (home / "screen.png").string();
    ASSERT_EQ(runProgram({VIRELO_SOURCE_DIR "/scripts/test-desktop", "screenshot", file}), 0);
    // The sheet's own area, without the window manager's frame around it.
    const Rect frame = script->outerFrame(sheet);
    const std::vector<std::uint32_t> extents = script->cardinals(sheet, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u);
    const QImage picture =
        QImage(QString::fromStdString(file))
            .copy(int(frame.x + extents[0]), int(frame.y + extents[2]),
                  int(frame.width - extents[0] - extents[1]), int(frame.height - extents[2] - extents[3]))
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    if (const char* folder = std::getenv("VIRELO_SCREENSHOT_DIR"))
        picture.save(QString::fromUtf8(folder) + "/desktop-save-layout-sheet.png");
    QSet<QRgb> colours;
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            colours.insert(pixel);
            dark += qGray(pixel) < 96;
        }
    EXPECT_GT(colours.size(), 16) << "the sheet is one block of colour on the screen";
    EXPECT_GT(dark, 100) << "no text on the sheet";
    EXPECT_LT(dark, picture.width() * picture.height() / 4) << "the sheet is mostly black";
}

TEST_F(TrayProgramTest, KeyEquivalentsActInTheOpenMenuAndControlWClosesTheSettings) {
    auto program = startProgram();
    xcb_window_t icon = 0;
    ASSERT_TRUE(waitUntil([&] { return (icon = embeddedIcon()) != 0; }, 20));
    clickIcon(icon);
    ASSERT_TRUE(waitUntil([&] { return menuOpen(); }));
    ASSERT_EQ(runProgram({"xdotool", "key", "ctrl+comma"}), 0);
    xcb_window_t settings = 0;
    ASSERT_TRUE(waitUntil([&] {
        return (settings = script->clientWithClass("virelo")) && isViewable(settings);
    })) << "Ctrl+, in the open menu did not open the settings";
    EXPECT_FALSE(menuOpen());
    ASSERT_TRUE(waitUntil([&] {
        auto active = script->cardinals(script->root(), "_NET_ACTIVE_WINDOW");
        return !active.empty() && active[0] == settings;
    })) << "the settings window was not activated";
    ASSERT_EQ(runProgram({"xdotool", "key", "ctrl+w"}), 0);
    EXPECT_TRUE(waitUntil([&] { return !isViewable(settings); })) << "Ctrl+W left the settings open";

    ASSERT_TRUE(openMenu(icon));
    ASSERT_EQ(runProgram({"xdotool", "key", "ctrl+q"}), 0);
    EXPECT_EQ(exitStatus(program->pid(), 10), 0) << "Ctrl+Q in the open menu did not end the program";
}

TEST_F(TrayProgramTest, SettingsComesBackWhenMinimizedCentredAboveThePanel) {
    auto program = startProgram();
    xcb_window_t icon = 0;
    ASSERT_TRUE(waitUntil([&] { return (icon = embeddedIcon()) != 0; }, 20));
    auto openSettings = [&] {
        ASSERT_TRUE(openMenu(icon));
        // From the top the keys wrap to the last items: Quit Virelo, then Settings….
        ASSERT_EQ(runProgram({"xdotool", "key", "--delay", "80", "Up", "Up", "Return"}), 0);
    };
    openSettings();
    xcb_window_t settings = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (settings = script->clientWithClass("virelo")) && isViewable(settings); }));
    // The screens as Virelo reads them: the visible frame leaves out the tray host's panel.
    PollEventLoop loop;
    X11Platform platform(loop, RunningApplication{::getpid(), "com.zarnel.virelo.test", "Test"});
    // Within `tolerance` of the centre of its screen's area above the panel.
    auto centredOnItsScreen = [&](double tolerance) {
        const Rect frame = script->outerFrame(settings);
        const double x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
        for (const ScreenDescription& screen : platform.screens().screens()) {
            const Rect& area = screen.visibleFrame;
            if (x >= screen.frame.x && x < screen.frame.x + screen.frame.width && y >= screen.frame.y &&
                y < screen.frame.y + screen.frame.height)
                return std::abs(x - (area.x + area.width / 2)) <= tolerance &&
                       std::abs(y - (area.y + area.height / 2)) <= tolerance;
        }
        return false;
    };
    // The first time the window manager's frame is not known yet; only the client is centred.
    const std::vector<std::uint32_t> extents = script->cardinals(settings, "_NET_FRAME_EXTENTS");
    const double decoration = extents.size() == 4 ? std::max(extents[2], extents[3]) : 0;
    EXPECT_TRUE(waitUntil([&] { return centredOnItsScreen(decoration); }))
        << "top " << script->outerFrame(settings).y;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(runProgram({"xdotool", "windowminimize", "--sync", std::to_string(settings)}), 0);
        ASSERT_TRUE(waitUntil([&] { return !isViewable(settings); }));
        openSettings();
        EXPECT_TRUE(waitUntil([&] { return isViewable(settings); })) << "Settings… left the window minimized";
        EXPECT_TRUE(waitUntil([&] {
            auto active = script->cardinals(script->root(), "_NET_ACTIVE_WINDOW");
            return !active.empty() && active[0] == settings;
        })) << "the window came back without being activated";
        EXPECT_TRUE(waitUntil([&] { return centredOnItsScreen(2); }))
            << "top " << script->outerFrame(settings).y;
    }
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitStatus(program->pid(), 10), 0);
}

// Maximized windows of one application: before each move the restore has the window manager
// unmaximize the window and waits for its answer, so a restore of many takes seconds, and a window
// the restore has not reached yet is still maximized when the program has ended.
TEST_F(TrayProgramTest, ASignalDuringARestoreEndsTheProgramBeforeTheRestoreIsDoneAndItsFilesStayWhole) {
    constexpr int count = 150;
    // The application's windows, of a connection of their own, named as a process's that stays.
    ChildProcess owner({"sleep", "600"});
    DesktopScript application;
    const std::uint32_t ownerPid = static_cast<std::uint32_t>(owner.pid());
    const char wmClass[] = "signaltest\0SignalTest";
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < count; ++i)
        windows.push_back(application.createWindow(
            60 + (i * 37) % 1400, 60 + (i * 23) % 700, 220, 140, [&](xcb_window_t window) {
                const std::string title = "signal-" + std::to_string(i);
                application.setProperty(window, "WM_NAME", XCB_ATOM_STRING, 8, title.data(),
                                        static_cast<std::uint32_t>(title.size()));
                application.setProperty(window, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass, sizeof wmClass);
                application.setProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &ownerPid, 1);
                // A user-given position, which the window manager keeps.
                std::uint32_t hints[18] = {1};
                application.setProperty(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, 32, hints, 18);
            }));
    PollEventLoop loop;
    ASSERT_TRUE(script->waitUntilSettled(loop, windows, 0.3, 60));

    // The layout, saved in-process, and a shortcut for it; what the program's files hold before.
    const AppSupportPaths data(home / "data" / "Virelo");
    const KeyCombo shortcut{15, KeyCombo::ModifierSet::control | KeyCombo::ModifierSet::option}; // Ctrl+Alt+R
    {
        X11Platform platform(loop, RunningApplication{::getpid(), "com.zarnel.virelo.test", "Test"});
        SimulatedDesktop rest;
        rest.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        Services services(x11WithSimulatedRest(loop, platform, rest, data));
        CaptureService& capture = services.captureService();
        const SavedLayout layout =
            capture.captureLayout("Many", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
        ASSERT_EQ(layout.entries.size(), static_cast<std::size_t>(count));
        services.shortcutManager().setLayoutShortcut(shortcut, layout.id);
    }
    const std::vector<SavedLayout> layouts = ProfileStore(data).loadLayouts();
    const std::vector<MonitorProfile> profiles = ProfileStore(data).loadProfiles();
    const AppSettings settings = SettingsStore(data).load();

    const xcb_atom_t maximizedVertically = application.atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t maximizedHorizontally = application.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    auto maximized = [&](xcb_window_t window) {
        const std::vector<std::uint32_t> states = application.cardinals(window, "_NET_WM_STATE");
        return std::count(states.begin(), states.end(), maximizedVertically) &&
               std::count(states.begin(), states.end(), maximizedHorizontally);
    };
    auto stillMaximized = [&] { return std::count_if(windows.begin(), windows.end(), maximized); };

    struct Case {
        const char* name;
        int signal;
    };
    for (const Case& c : {Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(c.name);
        for (xcb_window_t window : windows) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = application.atom("_NET_WM_STATE");
            message.data.data32[0] = 1; // add
            message.data.data32[1] = maximizedVertically;
            message.data.data32[2] = maximizedHorizontally;
            message.data.data32[3] = 2; // a pager, acting for the user
            xcb_send_event(application.connection(), 0, application.root(),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        }
        application.sync();
        ASSERT_TRUE(waitUntil([&] { return stillMaximized() == count; }, 30));

        auto program = startProgram();
        ASSERT_TRUE(waitUntil([&] { return embeddedIcon() != 0; }, 30)) << "the program did not start";
        // The shortcuts listen once the program knows it may move windows, which can come after the
        // icon: a user presses again.
        bool started = false;
        for (int press = 0; press < 5 && !started; ++press) {
            ASSERT_EQ(runProgram({"xdotool", "key", "ctrl+alt+r"}), 0);
            started = waitUntil([&] { return stillMaximized() < count; }, 5);
        }
        ASSERT_TRUE(started) << "the shortcut did not start the restore";
        ::kill(program->pid(), c.signal);
        EXPECT_EQ(exitStatus(program->pid(), 10), 0) << "the program did not end cleanly";
        EXPECT_GT(stillMaximized(), 0) << "the restore went on to its end";

        EXPECT_EQ(ProfileStore(data).loadLayouts(), layouts);
        EXPECT_EQ(ProfileStore(data).loadProfiles(), profiles);
        EXPECT_EQ(SettingsStore(data).load(), settings);
        for (const auto& file : std::filesystem::directory_iterator(data.rootURL()))
            EXPECT_NE(file.path().filename().string().front(), '.') << "left over: " << file.path();
    }
}
