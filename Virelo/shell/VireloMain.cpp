#include "Virelo/shell/VireloMain.h"

#include "Virelo/platform/ApplicationActivation.h"
#include "Virelo/platform/qt/BusProbe.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "Virelo/shell/AppDelegate.h"
#include "Virelo/shell/TerminationSignals.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

namespace virelo {

namespace {

// The program as the desktop and the tray host name it. No display name: Qt would append it to
// every window title ("Virelo Settings — Virelo").
void nameTheApplication() {
    QApplication::setApplicationName("virelo");
    QApplication::setDesktopFileName("com.zarnel.virelo");
    QApplication::setQuitOnLastWindowClosed(false);
}

// Qt's X11 plugin aborts the process, core and all, when the display cannot be reached.
bool displayReachable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && !std::string_view(platform).starts_with("xcb"))
        return true;
    return X11Connection::canOpen();
}

constexpr std::chrono::seconds busBound{3};

// A bus that accepts the connection and never answers would hold Qt, and so the start, for ever:
// each bus is asked first, and one that keeps silent is left out for the rest of the process.
// Returns whether the session bus was left out that way.
bool leaveOutSilentBuses() {
    bool sessionLeftOut = false;
    if (auto address = BusProbe::sessionBusAddress();
        address && BusProbe::probe(*address, busBound) == BusProbe::Answer::silent) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", BusProbe::unusableAddress, 1);
        std::cerr << "virelo: the session bus does not answer; going on without it, so a second copy of "
                     "Virelo cannot be noticed\n";
        sessionLeftOut = true;
    }
    // Without it only wake and logind's unlock go unheard, which the notification centre reports.
    if (BusProbe::probe(BusProbe::systemBusAddress(), busBound) == BusProbe::Answer::silent)
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", BusProbe::unusableAddress, 1);
    return sessionLeftOut;
}

} // namespace

int VireloMain::main(int argc, char** argv) {
    if (!displayReachable()) {
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            std::cerr << "virelo: cannot open the X display \"" << display << "\"\n";
        else
            std::cerr << "virelo: cannot open the X display (DISPLAY is not set)\n";
        return 1;
    }
    // Inside a test host a second copy runs beside the first.
    const bool testHost = std::getenv("XCTestConfigurationFilePath") != nullptr;
    const bool sessionBusLeftOut = leaveOutSilentBuses();
    // Qt's bus needs the application object; it opens no window, tray icon or data file.
    QApplication application(argc, argv);
    nameTheApplication();
    if (!testHost && !sessionBusLeftOut && !QDBusConnection::sessionBus().isConnected())
        std::cerr << "virelo: no session bus; a second copy of Virelo cannot be noticed\n";
    if (!testHost && AppDelegate::handOverToRunningCopy())
        return 0;

    std::optional<AppDelegate> delegate;
    try {
        delegate.emplace(!testHost);
    } catch (const AnotherCopyRunning&) {
        return 0;
    }
    if (ApplicationActivation* activation = delegate->applicationActivation())
        activation->setActivationPolicy(ActivationPolicy::accessory);
    // The stores have written every change when it was made; leaving the loop is all there is to do.
    // Until the launch has finished the signals keep their default, so a start held up anywhere
    // still ends at once instead of waiting for a loop that is not turning yet.
    std::optional<TerminationSignals> termination;
    QTimer::singleShot(0, [&delegate, &termination] {
        delegate->applicationDidFinishLaunching();
        termination.emplace([] { QCoreApplication::quit(); });
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            std::cerr << "virelo: no system tray is running; the icon appears as soon as one starts\n";
    });
    return QApplication::exec();
}

} // namespace virelo
