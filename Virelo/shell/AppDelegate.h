#pragma once

#include "Virelo/platform/KeyPositions.h"
#include "Virelo/services/Services.h"

#include <QIcon>
#include <QMetaObject>
#include <QStringView>
#include <functional>
#include <memory>

namespace virelo {

class ApplicationActivation;
class CapturePopoverController;
class SettingsWindowController;
class WindowListProvider;

// Building the real platform found another copy holding the program's name on the session bus;
// that copy has been asked to come to the front.
struct AnotherCopyRunning {};
class StatusItemController;

// The composition root. The plain constructor picks the real platform (the X server and the Qt
// layer); nothing else in the program constructs platform objects. It builds the services at
// once, before the loop runs; the windows and the tray item come when launching has finished.
class AppDelegate {
public:
    // What the tray reaches besides the services; empty members take the program's own.
    struct Shell {
        // How the program presents itself while the settings window is open; must be given.
        ApplicationActivation* activation = nullptr;
        std::function<void()> quit = {};
        std::function<void()> openAccessibilitySettings = {};
        std::function<QIcon(QStringView)> loadImage = {};
        // The keymap the shortcut recorders translate through; the system's default one without it.
        KeyPositions* keyPositions = nullptr;
    };

    // claimSessionName: take the program's name on the session bus; throws AnotherCopyRunning
    // (after bringing that copy to the front) when another copy holds it.
    explicit AppDelegate(bool claimSessionName = true);
    // Over given platform pieces, which must outlive the delegate.
    AppDelegate(const PlatformInterfaces& platform, Shell shell);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Reconciles launch at login, then builds the popover and the tray item, connects the restore
    // feedback and lets the permission state drive monitoring, observes the system, refreshes.
    void applicationDidFinishLaunching();

    // Before anything else of the program exists: true when another copy runs; it has been asked
    // to come to the front.
    static bool handOverToRunningCopy();

    // Brings the settings window to the front when it is open, as a second start asks.
    void activate();

    // The real platform's; absent over given platform pieces.
    ApplicationActivation* applicationActivation() const;
    Services& services() { return *services_; }
    // Absent until launching has finished.
    StatusItemController* statusItemController() const { return statusItemController_.get(); }
    CapturePopoverController* capturePopoverController() const { return capturePopoverController_.get(); }
    SettingsWindowController& settingsWindowController() const { return *settingsWindowController_; }

private:
    struct RealPlatform;
    explicit AppDelegate(std::unique_ptr<RealPlatform> platform);

    std::unique_ptr<RealPlatform> realPlatform_; // first: everything below runs over it
    Shell shell_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<WindowListProvider> windowListProvider_; // the settings window's list of windows
    std::unique_ptr<SettingsWindowController> settingsWindowController_;
    std::unique_ptr<CapturePopoverController> capturePopoverController_;
    std::unique_ptr<StatusItemController> statusItemController_;
    // Freed memory goes back to the system once the program has settled after launching, and each
    // time it leaves the foreground (the menu or the settings window closed).
    ScheduledHandle releaseAfterLaunch_;
    QMetaObject::Connection releaseWhenInactive_;
};

} // namespace virelo
