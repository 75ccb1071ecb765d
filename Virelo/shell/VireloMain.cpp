#include "Virelo/shell/VireloMain.h"

#include "Virelo/platform/ApplicationActivation.h"
#include "Virelo/shell/AppDelegate.h"
#include "Virelo/shell/TerminationSignals.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace virelo {

namespace {

// The program as the desktop and the tray host name it. No display name: Qt would append it to
// every window title ("Virelo Settings — Virelo").
void nameTheApplication() {
    QApplication::setApplicationName("virelo");
    QApplication::setDesktopFileName("com.zarnel.virelo");
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace

int VireloMain::main(int argc, char** argv) {
    // Inside a test host a second copy runs beside the first.
    const bool testHost = std::getenv("XCTestConfigurationFilePath") != nullptr;
    // Qt's bus needs the application object; it opens no window, tray icon or data file.
    QApplication application(argc, argv);
    nameTheApplication();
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
    TerminationSignals termination([] { QCoreApplication::quit(); });
    QTimer::singleShot(0, [&delegate] {
        delegate->applicationDidFinishLaunching();
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            std::cerr << "virelo: no system tray is running; the icon appears as soon as one starts\n";
    });
    return QApplication::exec();
}

} // namespace virelo
