#pragma once

#include "Virelo/engine/CaptureService.h"
#include "Virelo/foundation/Published.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace virelo::settingsText {
class ElidedLabel;
}

namespace virelo {

class CaptureSettingsView;
class CurrentProfileViewModel;
class LayoutManagementSection;
class ProfileListViewModel;
class ProfileStore;
class ShortcutManager;

// The Layouts pane: the display setup recognised now, the capture section and the saved layouts.
// It keeps no state of its own: every draw reads the view models and the store again, and it draws
// anew whenever the profile list or the current setup publishes. Every change made below it ends in reloading
// the profile list and, after a success, refreshing the current setup.
class ProfileSettingsView : public QWidget {
public:
    // Without a capture service or a store there is no capture section; without a store the saved
    // layouts are replaced by the profile list's placeholder. Everything given must outlive the view.
    ProfileSettingsView(ProfileListViewModel& viewModel, CurrentProfileViewModel* currentProfileViewModel,
                        std::optional<CaptureService> captureService, ProfileStore* profileStore,
                        ShortcutManager* shortcutManager, bool showsHeader, QWidget* parent = nullptr);

    // Draws now. Publications of the profile list ask for a draw on the next pass of the event
    // loop, so a change finishes (reload, then refresh) before the pane reads it.
    void redraw();

    // Present only as described in the constructor.
    CaptureSettingsView* captureSettingsView() const { return captureSettingsView_; }
    LayoutManagementSection* layoutManagementSection() const { return layoutManagementSection_; }

private:
    void scheduleRedraw();
    void redrawCurrentSetupCard();
    std::optional<Uuid> matchedProfileID() const;
    void reloadProfiles();
    void refreshCurrentProfile();

    ProfileListViewModel& viewModel_;
    CurrentProfileViewModel* currentProfileViewModel_;
    std::optional<CaptureService> captureService_;
    ProfileStore* profileStore_;
    ShortcutManager* shortcutManager_;

    settingsText::ElidedLabel* setupNameLabel_;
    QLabel* explanationLabel_;
    CaptureSettingsView* captureSettingsView_ = nullptr;
    LayoutManagementSection* layoutManagementSection_ = nullptr;
    QLabel* placeholderLabel_ = nullptr;
    bool redrawPending_ = false;
    std::vector<Subscription> subscriptions_;
};

} // namespace virelo
