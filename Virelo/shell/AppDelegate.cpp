#include "Virelo/shell/AppDelegate.h"

#include "Virelo/shell/CapturePopoverController.h"
#include "Virelo/shell/StatusItemController.h"

#include <QCoreApplication>

namespace virelo {

struct AppDelegate::RealPlatform {};

AppDelegate::AppDelegate(const PlatformInterfaces& platform, Shell shell)
    : shell_(std::move(shell)), services_(std::make_unique<Services>(platform)) {
    if (!shell_.quit)
        shell_.quit = [] { QCoreApplication::quit(); };
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    Services& s = *services_;
    s.syncLaunchAtLogin();
    capturePopoverController_ = std::make_unique<CapturePopoverController>(
        s.captureService(), s.profileStore(), s.currentProfileViewModel(), s.profileListViewModel());

    StatusItemController::Environment environment;
    environment.versionString = s.platform().processInfo.versionString();
    environment.openAccessibilitySettings = shell_.openAccessibilitySettings;
    environment.quit = shell_.quit;
    environment.loadImage = shell_.loadImage;
    statusItemController_ = std::make_unique<StatusItemController>(
        s.platform().loop, s.permissionStatusViewModel(), s.currentProfileViewModel(),
        s.profileListViewModel(), *capturePopoverController_, s.profileStore(), s.restoreService(),
        s.restoreDebugStore(), s.shortcutManager(), std::move(environment));

    s.onRestoreFeedback = [this](const RestoreResult& result) {
        if (statusItemController_)
            statusItemController_->showRestoreFeedback(result);
    };
    s.finishLaunching();
}

} // namespace virelo
