#include "Virelo/shell/AppDelegate.h"

#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/platform/posix/FreeMemory.h"
#include "Virelo/platform/qt/QtApplicationActivation.h"
#include "Virelo/platform/qt/QtEventLoop.h"
#include "Virelo/platform/qt/QtKeyEventMonitors.h"
#include "Virelo/platform/qt/QtLinkOpener.h"
#include "Virelo/platform/qt/QtNotificationCenter.h"
#include "Virelo/platform/qt/QtProcessInfo.h"
#include "Virelo/platform/qt/QtUserDefaults.h"
#include "Virelo/platform/qt/SessionBusInstances.h"
#include "Virelo/platform/routing/CombinedKeyEventMonitors.h"
#include "Virelo/platform/routing/RoutedNotificationCenter.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/platform/xdg/HelpPages.h"
#include "Virelo/platform/xdg/XdgLoginItems.h"
#include "Virelo/shell/CapturePopoverController.h"
#include "Virelo/shell/SettingsWindowController.h"
#include "Virelo/shell/StatusItemController.h"
#include "Virelo/shell/TerminationSignals.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QWidget>
#include <stdexcept>

namespace virelo {

namespace {

// Long enough for the first refreshes and menu builds after launching.
constexpr double releaseAfterLaunchSeconds = 3.0;

// The program's name on the session bus, claimed before anything else so that a second copy
// started at the same moment turns away before it touches a window or a data file.
class SessionName {
public:
    SessionName(const ProcessInfo& process, bool claim)
        : application_(QString::fromStdString(singleInstanceBundleIdentifier(process))) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!claim || !bus.isConnected() || application_.registerOn(bus))
            return;
        auto guard = sessionBusSingleInstanceGuard(process, singleInstanceBundleIdentifier(process), bus);
        guard.activateExistingInstance();
        throw AnotherCopyRunning{};
    }
    SessionBusApplication& application() { return application_; }

private:
    SessionBusApplication application_;
};

} // namespace

// The program's own platform: the X server for screens, windows, window access, system-wide keys
// and display changes; the Qt layer for the loop, the session, keys inside the program, defaults
// and links; the XDG autostart entry for the login item.
struct AppDelegate::RealPlatform {
    explicit RealPlatform(bool claimSessionName) : sessionName(processInfo, claimSessionName) {
        notifications.route(notifications::didWake, *session);
        notifications.route(notifications::screenIsUnlocked, *session);
        notifications.route(notifications::applicationDidBecomeActive, *session);
    }

    QtProcessInfo processInfo;
    SessionName sessionName;
    QtEventLoop loop;
    X11Platform x11{loop,
                    RunningApplication{processInfo.processIdentifier(), processInfo.bundleIdentifier(),
                                       std::string("Virelo")},
                    nullptr, &TerminationSignals::requested};
    std::unique_ptr<QtNotificationCenter> session = QtNotificationCenter::forThisSession();
    // The program's key presses are named through the server's keymap, as the system-wide ones are.
    QtKeyEventMonitors applicationKeys{&x11.keyPositions()};
    QtUserDefaults userDefaults{QtUserDefaults::standardFile()};
    XdgLoginItems loginItems = XdgLoginItems::standard(processInfo);
    QtLinkOpener linkOpener;
    QtApplicationActivation activation;
    // Display changes from the X server; the session's events are routed above.
    RoutedNotificationCenter notifications{x11.notificationCenter()};
    CombinedKeyEventMonitors keyMonitors{x11.keyEventMonitors(), applicationKeys};

    PlatformInterfaces interfaces() {
        return PlatformInterfaces{
            .loop = loop,
            .screens = x11.screens(),
            .windowServer = x11.windowServer(),
            .workspace = x11.workspace(),
            .accessibility = x11.accessibility(),
            .keyMonitors = keyMonitors,
            .notifications = notifications,
            .userDefaults = userDefaults,
            .loginItems = loginItems,
            .processInfo = processInfo,
            .dataPaths = ProfileStore::defaultPaths(),
            .interrupted = &TerminationSignals::requested,
        };
    }

    AppDelegate::Shell shell() {
        return AppDelegate::Shell{
            .activation = &activation,
            .quit = {},
            .openAccessibilitySettings =
                [this] {
                    if (auto link = accessibilitySettingsLink(processInfo))
                        linkOpener.openLink(*link);
                },
            .loadImage = {},
            .keyPositions = &x11.keyPositions(),
        };
    }
};

AppDelegate::AppDelegate(bool claimSessionName)
    : AppDelegate(std::make_unique<RealPlatform>(claimSessionName)) {}

AppDelegate::AppDelegate(std::unique_ptr<RealPlatform> platform)
    : AppDelegate(platform->interfaces(), platform->shell()) {
    realPlatform_ = std::move(platform);
    QObject::connect(&realPlatform_->sessionName.application(), &SessionBusApplication::activated,
                     [this] { activate(); });
}

bool AppDelegate::handOverToRunningCopy() {
    QtProcessInfo process;
    const SingleInstanceGuard guard =
        sessionBusSingleInstanceGuard(process, singleInstanceBundleIdentifier(process));
    if (!guard.existingInstance())
        return false;
    guard.activateExistingInstance();
    return true;
}

ApplicationActivation* AppDelegate::applicationActivation() const {
    return realPlatform_ ? &realPlatform_->activation : nullptr;
}

void AppDelegate::activate() {
    // The settings window is the program's one window; the tray icon's own window is left alone.
    QWidget& window = settingsWindowController_->window();
    if (!window.isVisible())
        return;
    window.showNormal();
    window.raise();
    window.activateWindow();
}

AppDelegate::AppDelegate(const PlatformInterfaces& platform, Shell shell)
    : shell_(std::move(shell)), services_(std::make_unique<Services>(platform)),
      windowListProvider_(std::make_unique<WindowListProvider>(platform.windowServer, platform.workspace)) {
    if (!shell_.activation)
        throw std::invalid_argument("AppDelegate needs the application's activation");
    settingsWindowController_ = std::make_unique<SettingsWindowController>(
        platform.loop, *shell_.activation, platform.userDefaults, platform.dataPaths);
    if (!shell_.quit)
        shell_.quit = [] { QCoreApplication::quit(); };
}

AppDelegate::~AppDelegate() {
    QObject::disconnect(releaseWhenInactive_);
}

void AppDelegate::applicationDidFinishLaunching() {
    Services& s = *services_;
    s.syncLaunchAtLogin();
    settingsWindowController_->configure(
        SettingsRootView::Dependencies{
            .permissionStatusViewModel = &s.permissionStatusViewModel(),
            .profileListViewModel = &s.profileListViewModel(),
            .currentProfileViewModel = &s.currentProfileViewModel(),
            .shortcutManager = &s.shortcutManager(),
            .settingsStore = &s.settingsStore(),
            .captureService = s.captureService(),
            .profileStore = &s.profileStore(),
            .restoreDebugStore = &s.restoreDebugStore(),
        },
        SettingsPlatform{
            .workspace = &s.platform().workspace,
            .processInfo = &s.platform().processInfo,
            .loginItems = &s.platform().loginItems,
            .windowListProvider = windowListProvider_.get(),
            .openAccessibilitySettings = shell_.openAccessibilitySettings,
            .keyPositions = shell_.keyPositions,
            .screens = &s.platform().screens,
        });
    capturePopoverController_ = std::make_unique<CapturePopoverController>(
        s.captureService(), s.profileStore(), s.currentProfileViewModel(), s.profileListViewModel());

    StatusItemController::Environment environment;
    environment.versionString = s.platform().processInfo.versionString();
    environment.openSettings = [this] { settingsWindowController_->show(SettingsPane::layouts); };
    environment.openAccessibilitySettings = shell_.openAccessibilitySettings;
    environment.quit = shell_.quit;
    environment.loadImage = shell_.loadImage;
    environment.keyPositions = shell_.keyPositions;
    statusItemController_ = std::make_unique<StatusItemController>(
        s.platform().loop, s.permissionStatusViewModel(), s.currentProfileViewModel(),
        s.profileListViewModel(), *capturePopoverController_, s.profileStore(), s.restoreService(),
        s.restoreDebugStore(), s.shortcutManager(), std::move(environment));

    s.onRestoreFeedback = [this](const RestoreResult& result) {
        if (statusItemController_)
            statusItemController_->showRestoreFeedback(result);
    };
    s.finishLaunching();

    releaseAfterLaunch_ = s.platform().loop.after(releaseAfterLaunchSeconds, memory::releaseFreePages);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        releaseWhenInactive_ = QObject::connect(application, &QGuiApplication::applicationStateChanged,
                                                application, [](Qt::ApplicationState state) {
                                                    if (state != Qt::ApplicationActive)
                                                        memory::releaseFreePages();
                                                });
}

} // namespace virelo
