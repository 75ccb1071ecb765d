#include "Virelo/platform/x11/X11Workspace.h"

#include "Virelo/platform/x11/X11Applications.h"
#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "support/TestDesktop.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

TEST(X11WorkspaceTest, ApplicationsAreTheOwnersOfClientWindowsNamedByTheirIdsAndDesktopEntries) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    // An application folder of our own beside the system's, so xterm keeps its Debian entry.
    auto folder = std::filesystem::temp_directory_path() / ("virelo-apps-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "org.example.Editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Example Editor\nExec=editor\n";

    PollEventLoop loop;
    DesktopScript script;
    X11Connection connection(loop);
    X11ClientWindows clientWindows(connection);
    X11Applications applications(DesktopEntries({folder, "/usr/share/applications"}, "C"));
    RunningApplication self{::getpid(), "com.zarnel.virelo", "Virelo"};
    X11Workspace workspace(connection, clientWindows, applications, self);

    ChildProcess xterm({"xterm", "-geometry", "40x10+100+100"});
    ChildProcess xclock({"xclock", "-geometry", "100x100+600+100"});
    ChildProcess xlogo({"xlogo", "-geometry", "100x100+400+400"}); // sets no _NET_WM_PID
    ChildProcess sleeper({"sleep", "30"});
    // A window that carries its application id, owned (as far as X knows) by the sleeping process.
    xcb_window_t editor = script.createWindow(800, 100, 200, 200, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(sleeper.pid());
        script.setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
        script.setProperty(w, "_GTK_APPLICATION_ID", script.atom("UTF8_STRING"), 8, "org.example.Editor", 18);
        static const char wmClass[] = "editor\0Editor";
        script.setProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass, sizeof wmClass);
    });
    // The same application as KDE names it, by its desktop file.
    ChildProcess kdeSleeper({"sleep", "30"});
    xcb_window_t kdeEditor = script.createWindow(800, 400, 200, 200, [&](xcb_window_t w) {
        std::uint32_t pid = static_cast<std::uint32_t>(kdeSleeper.pid());
        script.setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
        script.setProperty(w, "_KDE_NET_WM_DESKTOP_FILE", script.atom("UTF8_STRING"), 8,
                           "org.example.Editor.desktop", 26);
        static const char wmClass[] = "other\0Other";
        script.setProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass, sizeof wmClass);
    });
    ASSERT_TRUE(waitUntil(loop, [&] {
        return script.clientWithPid(xterm.pid()) && script.clientWithPid(xclock.pid()) &&
               script.clientWithPid(sleeper.pid()) && script.clientWithPid(kdeSleeper.pid()) &&
               script.clientWithClass("XLogo");
    }));

    EXPECT_EQ(workspace.runningApplication(xterm.pid()),
              (RunningApplication{xterm.pid(), "debian-xterm", "XTerm"}));
    EXPECT_EQ(workspace.runningApplication(xclock.pid()),
              (RunningApplication{xclock.pid(), "XClock", "XClock"}));
    EXPECT_EQ(workspace.runningApplication(xlogo.pid()), (RunningApplication{xlogo.pid(), "XLogo", "XLogo"}));
    // _NET_WM_PID wins over the process of the X client, here this test.
    EXPECT_EQ(workspace.runningApplication(sleeper.pid()),
              (RunningApplication{sleeper.pid(), "org.example.Editor", "Example Editor"}));
    EXPECT_EQ(workspace.runningApplication(kdeSleeper.pid()),
              (RunningApplication{kdeSleeper.pid(), "org.example.Editor", "Example Editor"}));
    EXPECT_EQ(workspace.runningApplication(::getpid()), self);
    auto all = workspace.runningApplications();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), self);
    for (pid_t pid : {xterm.pid(), xclock.pid(), xlogo.pid(), sleeper.pid()})
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [&](const auto& app) { return app.processIdentifier == pid; }),
                  1)
            << pid;

    script.destroyWindow(editor);
    script.destroyWindow(kdeEditor);
    EXPECT_EQ(workspace.runningApplication(sleeper.pid()), std::nullopt)
        << "no client window, no application";
    std::filesystem::remove_all(folder);
}

} // namespace
