#pragma once

#include "Virelo/data/KeyCombo.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/MainThreadChecker.h"
#include "Virelo/foundation/Published.h"
#include "Virelo/foundation/Uuid.h"
#include "Virelo/platform/KeyEventMonitors.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace virelo {

class SettingsStore;

// Owns the global shortcuts: one that restores the default layout of the matched display setup
// and one per saved layout. Every combination it holds includes Control; it alone writes the two
// shortcut fields of the settings. Confined to the loop's thread.
class ShortcutManager {
public:
    static constexpr double suppressionWindow = 0.75; // seconds

    // Loads the stored shortcuts at once; store, monitors and loop must outlive the manager.
    ShortcutManager(SettingsStore& settingsStore, KeyEventMonitors& keyMonitors, EventLoop& loop);
    ~ShortcutManager();
    ShortcutManager(const ShortcutManager&) = delete;
    ShortcutManager& operator=(const ShortcutManager&) = delete;

    const Published<std::optional<KeyCombo>>& autoDetectShortcut() const { return autoDetectShortcut_; }
    const Published<std::map<Uuid, KeyCombo>>& layoutShortcuts() const { return layoutShortcuts_; }

    // Set once by the composition root; run from handle().
    std::function<void()> onAutoDetect;
    std::function<void(const Uuid& layoutID)> onLayoutRestore;

    // Installs the system-wide and the application-wide key-down monitors unless either is
    // installed already.
    void startMonitoring();
    // Removes whichever monitor is installed; afterwards neither is.
    void stopMonitoring();
    bool isMonitoring() const { return globalMonitor_ || localMonitor_; }

    // True when the event is a shortcut, or the one swallowed repeat of a combination just
    // assigned, and so is consumed.
    bool handle(const KeyEvent& event);

    // A combination without Control is stored as none.
    void setAutoDetectShortcut(std::optional<KeyCombo> combo);
    // None, or a combination without Control, removes the layout's shortcut.
    void setLayoutShortcut(std::optional<KeyCombo> combo, const Uuid& layoutID);
    void removeLayoutShortcut(const Uuid& layoutID) { setLayoutShortcut(std::nullopt, layoutID); }
    // Drops the shortcuts of every layout not listed, then writes the settings (also when nothing
    // was dropped).
    void pruneLayoutShortcuts(const std::vector<Uuid>& keeping);

private:
    static std::optional<KeyCombo> sanitized(const std::optional<KeyCombo>& combo);
    static std::map<Uuid, KeyCombo> loadedLayoutShortcuts(const std::map<std::string, KeyCombo>& stored);
    static std::map<std::string, KeyCombo> storedLayoutShortcuts(const std::map<Uuid, KeyCombo>& shortcuts);

    void load();
    // Rereads the settings and writes them back with the two shortcut fields replaced; a failed
    // read leaves the file alone, a failed write is dropped.
    void persist();
    void suppress(const std::optional<KeyCombo>& combo);
    bool consumeSuppression(const KeyCombo& combo);
    void clearExpiredSuppression();

    Published<std::optional<KeyCombo>> autoDetectShortcut_;
    Published<std::map<Uuid, KeyCombo>> layoutShortcuts_;
    SettingsStore& settingsStore_;
    KeyEventMonitors& keyMonitors_;
    EventLoop& loop_;
    std::optional<KeyMonitorToken> globalMonitor_; // the system-wide key-down monitor
    std::optional<KeyMonitorToken> localMonitor_;  // the application-wide one, which can consume
    // Set and cleared together; the expiry is on the loop's monotonic clock.
    std::optional<KeyCombo> suppressedRecordedCombo_;
    std::optional<double> suppressionExpiry_;
    // Lets key-downs posted from the system-wide monitor find out the manager is gone.
    std::shared_ptr<ShortcutManager*> self_;
    MainThreadChecker thread_;
};

} // namespace virelo
