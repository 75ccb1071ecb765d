#include "Virelo/platform/routing/CombinedKeyEventMonitors.h"

namespace virelo {

CombinedKeyEventMonitors::~CombinedKeyEventMonitors() {
    for (const auto& [id, installed] : installed_)
        installed.backend->removeMonitor(installed.inner);
}

std::optional<KeyMonitorToken>
CombinedKeyEventMonitors::addSystemWideKeyDownMonitor(std::function<void(const KeyEvent&)> handler) {
    return remember(*systemWide_, systemWide_->addSystemWideKeyDownMonitor(std::move(handler)));
}

std::optional<KeyMonitorToken>
CombinedKeyEventMonitors::addApplicationKeyDownMonitor(std::function<bool(const KeyEvent&)> handler) {
    return remember(*application_, application_->addApplicationKeyDownMonitor(std::move(handler)));
}

std::optional<KeyMonitorToken> CombinedKeyEventMonitors::remember(KeyEventMonitors& backend,
                                                                  std::optional<KeyMonitorToken> inner) {
    if (!inner)
        return std::nullopt;
    KeyMonitorToken token{++nextId_};
    installed_.emplace(token.id, Installed{&backend, *inner});
    return token;
}

void CombinedKeyEventMonitors::removeMonitor(const KeyMonitorToken& token) {
    auto it = installed_.find(token.id);
    if (it == installed_.end())
        return;
    Installed installed = it->second;
    installed_.erase(it);
    installed.backend->removeMonitor(installed.inner);
}

} // namespace virelo
