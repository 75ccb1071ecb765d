#pragma once

#include "Virelo/engine/CaptureService.h"
#include "Virelo/foundation/Uuid.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

class CaptureSheet;
class ProfileStore;

// The layouts pane's "Save Layout" block: a button that opens a sheet where the windows on screen
// are saved under a name as a layout of the current display setup. The sheet state (shown, the typed
// name) lives as long as this view; only "Cancel" and saving clear the name. A save that fails keeps
// the sheet open with the name and shows why in the sheet's error line.
class CaptureSettingsView : public QWidget {
public:
    // `currentProfileID`: the profile matched for the displays now, for the duplicate warning.
    // `onSaved` runs after a successful save. The store must outlive the view.
    CaptureSettingsView(CaptureService captureService, ProfileStore& profileStore,
                        std::optional<Uuid> currentProfileID, std::function<void()> onSaved,
                        QWidget* parent = nullptr);

    // A redraw of the pane hands in the profile matched now.
    void setCurrentProfileID(std::optional<Uuid> id);
    const std::optional<Uuid>& currentProfileID() const { return currentProfileID_; }

    bool showCaptureSheet() const { return showCaptureSheet_; }
    void setShowCaptureSheet(bool shown);
    const QString& layoutName() const { return layoutName_; }
    void setLayoutName(const QString& name);

    // The current profile's layout names in store order; empty without one or when the store fails.
    std::vector<std::string> existingLayoutNames() const;
    // The typed name, trimmed and lower-cased, equals a lower-cased existing name.
    bool isDuplicateName() const;
    // Resolves (or creates) the profile and captures the typed name as an app-aware layout. A
    // failure gives its text (saveFailureText) and skips onSaved; absent when the layout was saved.
    std::optional<std::string> saveLayout();

    CaptureSheet& sheet() const { return *sheet_; }

private:
    void followConnectedSetup();
    void redrawSheet();

    CaptureService captureService_;
    ProfileStore& profileStore_;
    std::optional<Uuid> currentProfileID_;
    std::function<void()> onSaved_;
    bool showCaptureSheet_ = false;
    QString layoutName_;
    CaptureSheet* sheet_;
};

} // namespace virelo
