#include "Virelo/shortcuts/ShortcutManager.h"

#include "Virelo/data/SettingsStore.h"

#include <algorithm>

namespace virelo {

ShortcutManager::ShortcutManager(SettingsStore& settingsStore, KeyEventMonitors& keyMonitors, EventLoop& loop)
    : autoDetectShortcut_(std::nullopt), settingsStore_(settingsStore), keyMonitors_(keyMonitors),
      loop_(loop), self_(std::make_shared<ShortcutManager*>(this)) {
    load();
}

ShortcutManager::~ShortcutManager() {
    self_.reset();
    stopMonitoring();
}

std::optional<KeyCombo> ShortcutManager::sanitized(const std::optional<KeyCombo>& combo) {
    if (combo && combo->includesControl())
        return combo;
    return std::nullopt;
}

std::map<Uuid, KeyCombo>
ShortcutManager::loadedLayoutShortcuts(const std::map<std::string, KeyCombo>& stored) {
    std::map<Uuid, KeyCombo> out;
    for (const auto& [key, combo] : stored) {
        auto id = Uuid::parse(key);
        if (!id || !combo.includesControl())
            continue;
        out.insert_or_assign(*id, combo);
    }
    return out;
}

std::map<std::string, KeyCombo>
ShortcutManager::storedLayoutShortcuts(const std::map<Uuid, KeyCombo>& shortcuts) {
    std::map<std::string, KeyCombo> out;
    for (const auto& [id, combo] : shortcuts)
        out.insert_or_assign(id.text(), combo);
    return out;
}

void ShortcutManager::load() {
    AppSettings settings;
    try {
        settings = settingsStore_.load();
    } catch (...) {
        return; // unreadable settings: no shortcuts, and nothing is written over the file
    }
    auto autoDetect = sanitized(settings.autoDetectShortcut);
    auto layouts = loadedLayoutShortcuts(settings.layoutShortcuts);
    bool dropped =
        autoDetect != settings.autoDetectShortcut || layouts.size() < settings.layoutShortcuts.size();
    autoDetectShortcut_ = autoDetect;
    layoutShortcuts_ = std::move(layouts);
    if (dropped)
        persist();
}

void ShortcutManager::persist() {
    AppSettings settings;
    try {
        settings = settingsStore_.load();
    } catch (...) {
        return;
    }
    settings.autoDetectShortcut = *autoDetectShortcut_;
    settings.layoutShortcuts = storedLayoutShortcuts(*layoutShortcuts_);
    try {
        settingsStore_.save(settings);
    } catch (...) {
        // The change stays in memory; the next successful write carries it.
    }
}

void ShortcutManager::setAutoDetectShortcut(std::optional<KeyCombo> combo) {
    thread_.check();
    auto value = sanitized(combo);
    autoDetectShortcut_ = value;
    suppress(value);
    persist();
}

void ShortcutManager::setLayoutShortcut(std::optional<KeyCombo> combo, const Uuid& layoutID) {
    thread_.check();
    auto shortcuts = *layoutShortcuts_;
    auto value = sanitized(combo);
    if (value)
        shortcuts.insert_or_assign(layoutID, *value);
    else
        shortcuts.erase(layoutID);
    layoutShortcuts_ = std::move(shortcuts);
    suppress(value);
    persist();
}

void ShortcutManager::pruneLayoutShortcuts(const std::vector<Uuid>& keeping) {
    thread_.check();
    auto shortcuts = *layoutShortcuts_;
    std::erase_if(shortcuts, [&](const auto& entry) {
        return std::find(keeping.begin(), keeping.end(), entry.first) == keeping.end();
    });
    layoutShortcuts_ = std::move(shortcuts);
    persist();
}

void ShortcutManager::suppress(const std::optional<KeyCombo>& combo) {
    if (combo) {
        suppressedRecordedCombo_ = combo;
        suppressionExpiry_ = loop_.monotonicNow() + suppressionWindow;
    } else {
        suppressedRecordedCombo_.reset();
        suppressionExpiry_.reset();
    }
}

void ShortcutManager::clearExpiredSuppression() {
    if (suppressionExpiry_ && loop_.monotonicNow() > *suppressionExpiry_) {
        suppressedRecordedCombo_.reset();
        suppressionExpiry_.reset();
    }
}

bool ShortcutManager::consumeSuppression(const KeyCombo& combo) {
    // The expiry itself still lies inside the window.
    if (suppressedRecordedCombo_ && suppressionExpiry_ && *suppressionExpiry_ >= loop_.monotonicNow()) {
        if (*suppressedRecordedCombo_ != combo)
            return false;
        suppressedRecordedCombo_.reset();
        suppressionExpiry_.reset();
        return true;
    }
    clearExpiredSuppression();
    return false;
}

bool ShortcutManager::handle(const KeyEvent& event) {
    thread_.check();
    clearExpiredSuppression();
    if (suppressedRecordedCombo_ && suppressedRecordedCombo_->matches(event.keyCode, event.modifierFlags) &&
        consumeSuppression(*suppressedRecordedCombo_))
        return true;
    if (const auto& autoDetect = *autoDetectShortcut_;
        autoDetect && autoDetect->matches(event.keyCode, event.modifierFlags)) {
        if (onAutoDetect)
            onAutoDetect();
        return true;
    }
    for (const auto& [id, combo] : *layoutShortcuts_) {
        if (!combo.matches(event.keyCode, event.modifierFlags))
            continue;
        // The callback may change the shortcuts; hand it its own copy of the identifier.
        Uuid layoutID = id;
        if (onLayoutRestore)
            onLayoutRestore(layoutID);
        return true;
    }
    return false;
}

void ShortcutManager::startMonitoring() {
    thread_.check();
    if (globalMonitor_ || localMonitor_)
        return;
    std::weak_ptr<ShortcutManager*> weak = self_;
    EventLoop* loop = &loop_;
    // System-wide key-downs are handled in a task of their own, after the monitor returns.
    globalMonitor_ = keyMonitors_.addSystemWideKeyDownMonitor([weak, loop](const KeyEvent& event) {
        loop->post([weak, event] {
            if (auto self = weak.lock())
                (*self)->handle(event);
        });
    });
    localMonitor_ = keyMonitors_.addApplicationKeyDownMonitor([weak](const KeyEvent& event) {
        auto self = weak.lock();
        return self && (*self)->handle(event);
    });
}

void ShortcutManager::stopMonitoring() {
    if (globalMonitor_)
        keyMonitors_.removeMonitor(*globalMonitor_);
    if (localMonitor_)
        keyMonitors_.removeMonitor(*localMonitor_);
    globalMonitor_.reset();
    localMonitor_.reset();
}

} // namespace virelo
