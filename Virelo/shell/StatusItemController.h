#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/RestoreDebugStore.h"
#include "Virelo/engine/RestoreResult.h"
#include "Virelo/engine/RestoreService.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/Published.h"

#include <QIcon>
#include <QKeySequence>
#include <QString>
#include <QStringView>
#include <QSystemTrayIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace virelo {

class CapturePopoverController;
class CurrentProfileViewModel;
class KeyCombo;
class KeyPositions;
class PermissionStatusViewModel;
class ProfileListViewModel;
class ProfileStore;
class ShortcutManager;

// The tray icon and its menu: the display setup connected now, saving and updating its layouts,
// restoring layouts of it and of other setups, settings and quit; the permission items instead
// while Accessibility access is not granted. After each restore the icon shows the outcome for
// 1.5 seconds. Every layout item carries its layout's identifier (a Uuid) as the action's data. Main thread
// only.
class StatusItemController {
public:
    static constexpr double feedbackDuration = 1.5;
    static constexpr int iconSize = 18;
    // Names longer than about this many characters are cut at the end in the menu.
    static constexpr int longestItemName = 40;

    // What the controller reaches outside the engine's services.
    struct Environment {
        // The program's version; absent or empty gives the plain beta label.
        std::optional<std::string> versionString;
        // Opens the settings window on the layouts pane.
        std::function<void()> openSettings;
        // Opens the help page on window access; nothing when it cannot be formed.
        std::function<void()> openAccessibilitySettings;
        // Asks the program to end.
        std::function<void()> quit;
        // Images by symbol name; a null icon when there is none.
        std::function<QIcon(QStringView)> loadImage;
        // The server's keymap, through which the open menu reads its key equivalents; without it
        // the system's default one.
        KeyPositions* keyPositions = nullptr;
    };

    // Every reference must outlive the controller. Creating it shows the tray icon.
    StatusItemController(EventLoop& loop, PermissionStatusViewModel& permissionStatusViewModel,
                         CurrentProfileViewModel& currentProfileViewModel,
                         ProfileListViewModel& profileListViewModel,
                         CapturePopoverController& capturePopoverController, ProfileStore& profileStore,
                         RestoreService restoreService, RestoreDebugStore& restoreDebugStore,
                         ShortcutManager& shortcutManager, Environment environment);
    ~StatusItemController();
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    // Replaces the menu with a freshly built one. While the menu is open the replacement waits
    // until it closes, so an open menu never loses its items under the pointer.
    void rebuildMenu();
    // Just before the menu opens: rechecks access, refreshes the setup, rebuilds it in place.
    void menuNeedsUpdate();
    // The other setups' layouts join their submenus when "Other Display Setups" first opens.
    void buildMenu(QMenu& menu);
    void showRestoreFeedback(const RestoreResult& result);

    // The menu actions, named as the items' object names; each finds its layout by the identifier the
    // action carries.
    void openSettings();
    void openAccessibilitySettings();
    void recheckPermission();
    void saveCurrentLayout();
    void quickUpdateLayout(const QAction& sender);
    void restoreLayout(const QAction& sender);
    void confirmSuggestedProfile();
    void quit();

    QSystemTrayIcon& statusItem() { return statusItem_; }
    QMenu* menu() const { return menu_.get(); }
    // "V" while the tray glyph is missing, else empty; the icon is drawn from it then.
    const QString& title() const { return title_; }
    std::uint64_t feedbackToken() const { return feedbackToken_; }

    // "Beta v<version> — free during beta", or "Beta — free during beta" without a version.
    static QString betaLabel(const std::optional<std::string>& versionString);
    // The shortcut a layout item shows for a combination: the key when its name is one character
    // (a letter, digit, punctuation or arrow), with the combination's modifiers; else none.
    static QKeySequence keyEquivalent(const KeyCombo& combo);
    // A black template image as the tray shows it: with a light rim, so it reads on any panel.
    static QIcon trayImage(const QIcon& mask);

private:
    struct DeleteLater {
        void operator()(QMenu* menu) const;
    };

    void configureButton();
    void resumeShortcuts();
    void setupBindings();
    void assignTargets(QMenu& menu);
    void perform(const QString& actionName, QAction& sender);
    void buildGrantedItems(QMenu& menu);
    void buildPermissionItems(QMenu& menu);
    void buildTail(QMenu& menu);
    std::unique_ptr<QMenu, DeleteLater> newMenu();

    EventLoop& loop_;
    PermissionStatusViewModel& permissionStatusViewModel_;
    CurrentProfileViewModel& currentProfileViewModel_;
    ProfileListViewModel& profileListViewModel_; // not read by the menu
    CapturePopoverController& capturePopoverController_;
    ProfileStore& profileStore_;
    RestoreService restoreService_;
    RestoreDebugStore& restoreDebugStore_;
    ShortcutManager& shortcutManager_;
    Environment environment_;

    QSystemTrayIcon statusItem_;
    std::unique_ptr<QMenu, DeleteLater> menu_;
    QString title_;
    bool rebuildWhenClosed_ = false;
    bool shortcutsPausedByMenu_ = false;
    std::vector<Subscription> cancellables_;
    std::uint64_t feedbackToken_ = 0;
    ScheduledHandle feedbackReset_;
    // Lets tasks posted on the loop find out the controller is gone.
    std::shared_ptr<StatusItemController*> self_;
};

} // namespace virelo

Q_DECLARE_METATYPE(virelo::Uuid)
