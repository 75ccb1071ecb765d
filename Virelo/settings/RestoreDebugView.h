#pragma once

#include "Virelo/engine/PermissionStatusViewModel.h"
#include "Virelo/engine/RestoreDebugStore.h"
#include "Virelo/platform/ProcessInfo.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace virelo {

// The diagnostics of the Troubleshooting card: permission facts of the running program and the
// counts and error lines of the last restore attempt. Follows the store and the model as they change.
class RestoreDebugView : public QWidget {
    Q_OBJECT
public:
    // Store, model and process info must outlive the view; processInfo may be null (no PID, no path).
    RestoreDebugView(RestoreDebugStore& store, PermissionStatusViewModel& permissionStatusViewModel,
                     const ProcessInfo* processInfo, std::function<void()> openAccessibilitySettings,
                     QWidget* parent = nullptr);

    void openAccessibilitySettings();

    // "Menu Bar • Generic • <date>".
    static QString summaryLine(const RestoreAttemptDiagnostics& attempt);
    // Saved, Moved and Skipped always; Unmatched and Move Failed only when at least 1.
    static QStringList countBadges(const RestoreResult& result);
    // The date in the user's locale and time zone, abbreviated date and standard time.
    static QString formattedDate(Date date);

private:
    void redraw();
    QWidget* permissionSection();
    QWidget* attemptSummary(const RestoreAttemptDiagnostics& attempt);

    RestoreDebugStore& store_;
    PermissionStatusViewModel& permissionStatusViewModel_;
    const ProcessInfo* processInfo_;
    std::function<void()> openAccessibilitySettings_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    Subscription storeSubscription_;
    Subscription permissionSubscription_;
};

} // namespace virelo
