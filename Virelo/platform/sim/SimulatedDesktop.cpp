#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <algorithm>

namespace virelo {

std::vector<ScreenDescription> SimulatedDesktop::screens() const {
    std::vector<ScreenDescription> out;
    out.reserve(screens_.size());
    for (const auto& screen : screens_)
        out.push_back(screen.description);
    return out;
}

DisplayHardware SimulatedDesktop::displayHardware(std::uint32_t displayNumber) const {
    for (const auto& screen : screens_)
        if (screen.description.displayNumber == displayNumber)
            return screen.hardware;
    return {};
}

void SimulatedDesktop::setScreens(std::vector<Screen> screens) {
    screens_ = std::move(screens);
}

void SimulatedDesktop::addScreen(Screen screen) {
    screens_.push_back(std::move(screen));
}

void SimulatedDesktop::removeScreen(std::uint32_t displayNumber) {
    std::erase_if(screens_, [&](const Screen& s) { return s.description.displayNumber == displayNumber; });
}

void SimulatedDesktop::addApplication(SimulatedApplication application) {
    applications_.push_back(std::move(application));
}

SimulatedApplication* SimulatedDesktop::application(std::int32_t pid) {
    for (auto& app : applications_)
        if (app.pid == pid)
            return &app;
    return nullptr;
}

void SimulatedDesktop::addWindow(SimulatedWindow window) {
    windows_.push_back(std::move(window));
}

SimulatedWindow* SimulatedDesktop::window(std::int64_t number) {
    for (auto& w : windows_)
        if (w.number == number)
            return &w;
    return nullptr;
}

void SimulatedDesktop::removeWindow(std::int64_t number) {
    std::erase_if(windows_, [&](const SimulatedWindow& w) { return w.number == number; });
}

// ---- WindowServer ----

std::vector<WindowDescription> SimulatedDesktop::onScreenWindows() const {
    if (injectedWindowDescriptions_)
        return *injectedWindowDescriptions_;
    std::vector<WindowDescription> out;
    for (const auto& w : windows_) {
        if (!w.onScreen)
            continue;
        out.push_back({
            .number = w.number,
            .ownerName = w.ownerName,
            .bounds = WindowServerBounds{w.frame.x, w.frame.y, w.frame.width, w.frame.height},
            .name = w.title,
            .isOnScreen = true,
            .ownerPID = w.pid,
        });
    }
    return out;
}

void SimulatedDesktop::injectWindowDescriptions(std::optional<std::vector<WindowDescription>> descriptions) {
    injectedWindowDescriptions_ = std::move(descriptions);
}

// ---- Workspace ----

std::optional<RunningApplication> SimulatedDesktop::runningApplication(std::int32_t processIdentifier) const {
    for (const auto& app : applications_)
        if (app.pid == processIdentifier && !app.terminated)
            return RunningApplication{app.pid, app.bundleIdentifier, app.localizedName};
    return std::nullopt;
}

} // namespace virelo

// ---- System notifications and key events ------------------------------------------------------

namespace virelo {

NotificationObserverToken SimulatedDesktop::addObserver(const NotificationName& notification, EventLoop& loop,
                                                        std::function<void()> callback) {
    NotificationObserverToken token{notification.center, ++nextObserverId_};
    notificationObservers_.push_back({token, notification.name, &loop, std::make_shared<bool>(true),
                                      std::make_shared<std::function<void()>>(std::move(callback))});
    return token;
}

void SimulatedDesktop::removeObserver(const NotificationObserverToken& token) {
    std::erase_if(notificationObservers_, [&](const NotificationObserver& o) {
        if (o.token != token)
            return false;
        *o.alive = false;
        return true;
    });
}

void SimulatedDesktop::postNotification(const NotificationName& notification) {
    for (const auto& observer : notificationObservers_) {
        if (observer.token.center != notification.center || observer.name != notification.name)
            continue;
        observer.loop->post([alive = observer.alive, callback = observer.callback] {
            if (*alive)
                (*callback)();
        });
    }
}

std::size_t SimulatedDesktop::observerCount(const NotificationName& notification) const {
    return static_cast<std::size_t>(std::count_if(
        notificationObservers_.begin(), notificationObservers_.end(), [&](const NotificationObserver& o) {
            return o.token.center == notification.center && o.name == notification.name;
        }));
}

std::optional<KeyMonitorToken>
SimulatedDesktop::addSystemWideKeyDownMonitor(std::function<void(const KeyEvent&)> handler) {
    if (refusesKeyMonitors_)
        return std::nullopt;
    KeyMonitorToken token{++nextKeyMonitorId_};
    keyMonitors_.push_back({token, std::move(handler), nullptr});
    return token;
}

std::optional<KeyMonitorToken>
SimulatedDesktop::addApplicationKeyDownMonitor(std::function<bool(const KeyEvent&)> handler) {
    if (refusesKeyMonitors_)
        return std::nullopt;
    KeyMonitorToken token{++nextKeyMonitorId_};
    keyMonitors_.push_back({token, nullptr, std::move(handler)});
    return token;
}

void SimulatedDesktop::removeMonitor(const KeyMonitorToken& token) {
    std::erase_if(keyMonitors_, [&](const KeyMonitor& m) { return m.token == token; });
}

void SimulatedDesktop::pressKeyInOtherApplication(KeyEvent event) {
    // Copy first: a handler may add or remove monitors.
    auto monitors = keyMonitors_;
    for (const auto& monitor : monitors)
        if (monitor.observe)
            monitor.observe(event);
}

bool SimulatedDesktop::pressKeyInApplication(KeyEvent event) {
    auto monitors = keyMonitors_;
    for (const auto& monitor : monitors)
        if (monitor.intercept && monitor.intercept(event))
            return false;
    return true;
}

std::size_t SimulatedDesktop::systemWideKeyMonitorCount() const {
    return static_cast<std::size_t>(std::count_if(keyMonitors_.begin(), keyMonitors_.end(),
                                                  [](const KeyMonitor& m) { return bool(m.observe); }));
}

std::size_t SimulatedDesktop::applicationKeyMonitorCount() const {
    return static_cast<std::size_t>(std::count_if(keyMonitors_.begin(), keyMonitors_.end(),
                                                  [](const KeyMonitor& m) { return bool(m.intercept); }));
}

} // namespace virelo
