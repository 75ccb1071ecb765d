#pragma once

#include "Virelo/engine/CaptureService.h"
#include "Virelo/foundation/Uuid.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace virelo {

class CurrentProfileViewModel;
class ProfileListViewModel;
class ProfileStore;

// Opens the save-layout popover under the tray icon and runs its saves; also re-captures a layout
// for the menu's quick update. Every capture it makes is app-specific. A save that fails leaves the
// popover open with the failure's text in its error line. Main thread only.
class CapturePopoverController {
public:
    static constexpr QSize popoverSize{300, 200};

    // The stores and models must outlive the controller.
    CapturePopoverController(CaptureService captureService, ProfileStore& profileStore,
                             CurrentProfileViewModel& currentProfileViewModel,
                             ProfileListViewModel& profileListViewModel);
    ~CapturePopoverController();
    CapturePopoverController(const CapturePopoverController&) = delete;
    CapturePopoverController& operator=(const CapturePopoverController&) = delete;

    // Closes the popover when it is open; otherwise resolves (or creates) the profile of the
    // displays connected now and shows a fresh form for it. When that fails the form opens with
    // the reason in its error line, and each save tries again. anchor: the tray icon's global
    // geometry, empty when the tray host gives none.
    void toggleSavePopover(const QRect& anchor);

    // The matched profile, else a new one named after the displays; absent when that fails, and
    // then nothing is refreshed.
    std::optional<Uuid> resolveCurrentProfileID();
    // Returns the failure's text (saveFailureText); absent when the layout was saved.
    std::optional<std::string> saveLayout(const QString& name, const Uuid& profileID);
    // The menu's quick update; a failure is dropped.
    void updateLayout(const QString& name, const Uuid& profileID);

    const CaptureService& captureService() const { return captureService_; }
    // The last popover built; absent until the first.
    QWidget* popover() const { return popover_.get(); }

    // Where the popover's top-left corner goes: centred under the anchor, above it when the anchor
    // sits in the lower half of its screen, at the cursor without an anchor; kept inside the
    // screen's available area.
    static QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& screenArea,
                                  const QPoint& cursor);

private:
    // As resolveCurrentProfileID; a failure's text goes to `failure` when given.
    std::optional<Uuid> resolveProfile(std::string* failure);
    void closePopover();
    // Keeps the popover open with the failure in the form's error line.
    void showSaveFailure(const QString& text);

    struct DeleteLater {
        void operator()(QWidget* widget) const;
    };

    CaptureService captureService_;
    ProfileStore& profileStore_;
    CurrentProfileViewModel& currentProfileViewModel_;
    ProfileListViewModel& profileListViewModel_;
    std::unique_ptr<QWidget, DeleteLater> popover_;
};

} // namespace virelo
