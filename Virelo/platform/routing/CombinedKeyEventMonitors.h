#pragma once

#include "Virelo/platform/KeyEventMonitors.h"

#include <cstdint>
#include <map>

namespace virelo {

// Key monitors whose two halves come from different backends: the system-wide ones from the
// display server, the application-wide ones from the toolkit that owns this program's windows.
// Both backends must outlive it.
class CombinedKeyEventMonitors final : public KeyEventMonitors {
public:
    CombinedKeyEventMonitors(KeyEventMonitors& systemWide, KeyEventMonitors& application)
        : systemWide_(&systemWide), application_(&application) {}
    ~CombinedKeyEventMonitors() override;
    CombinedKeyEventMonitors(const CombinedKeyEventMonitors&) = delete;
    CombinedKeyEventMonitors& operator=(const CombinedKeyEventMonitors&) = delete;

    // Tokens are the combination's own: the two backends may hand out equal ones.
    std::optional<KeyMonitorToken>
    addSystemWideKeyDownMonitor(std::function<void(const KeyEvent&)> handler) override;
    std::optional<KeyMonitorToken>
    addApplicationKeyDownMonitor(std::function<bool(const KeyEvent&)> handler) override;
    void removeMonitor(const KeyMonitorToken& token) override;

private:
    struct Installed {
        KeyEventMonitors* backend;
        KeyMonitorToken inner;
    };

    std::optional<KeyMonitorToken> remember(KeyEventMonitors& backend, std::optional<KeyMonitorToken> inner);

    KeyEventMonitors* systemWide_;
    KeyEventMonitors* application_;
    std::map<std::uint64_t, Installed> installed_;
    std::uint64_t nextId_ = 0;
};

} // namespace virelo
