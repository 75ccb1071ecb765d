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

std::optional<RunningApplication> SimulatedDesktop::applicationShowing(std::int32_t processIdentifier,
                                                                       std::int64_t windowNumber) const {
    auto window = std::find_if(windows_.begin(), windows_.end(),
                               [&](const SimulatedWindow& w) { return w.number == windowNumber; });
    if (window != windows_.end() && window->pid == processIdentifier)
        for (const auto& app : applications_)
            if (app.pid == processIdentifier && !app.terminated && app.localizedName == window->ownerName)
                return RunningApplication{app.pid, app.bundleIdentifier, app.localizedName};
    return runningApplication(processIdentifier);
}

std::vector<RunningApplication> SimulatedDesktop::runningApplications() const {
    std::vector<RunningApplication> out;
    out.reserve(applications_.size());
    for (const auto& app : applications_)
        out.push_back({app.pid, app.bundleIdentifier, app.localizedName, app.terminated});
    return out;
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

// ---- Accessibility ----

bool SimulatedDesktop::isProcessTrusted() {
    trustChecks_.push_back(std::nullopt);
    return processTrusted_;
}

bool SimulatedDesktop::isProcessTrusted(const AXTrustOptions& options) {
    trustChecks_.push_back(options);
    return processTrusted_;
}

AXElement SimulatedDesktop::systemWideElement() {
    return {AXElement::Kind::systemWide, 0, 0};
}

AXElement SimulatedDesktop::applicationElement(std::int32_t pid) {
    return {AXElement::Kind::application, pid, 0};
}

AXElement SimulatedDesktop::windowElement(std::int64_t number) const {
    for (const auto& w : windows_)
        if (w.number == number)
            return {AXElement::Kind::window, w.pid, number};
    return {AXElement::Kind::window, 0, number};
}

void SimulatedDesktop::setProcessTrusted(bool trusted) {
    processTrusted_ = trusted;
}

void SimulatedDesktop::setAccessibilityAvailable(bool available) {
    accessibilityAvailable_ = available;
}

void SimulatedDesktop::setFocusedApplication(std::optional<std::int32_t> pid,
                                             std::optional<std::int64_t> window) {
    focusedPid_ = pid;
    focusedWindow_ = window;
}

void SimulatedDesktop::replaceRead(const AXElement& element, std::string attribute, AXCopyResult answer) {
    AXReplacementKey key{element, std::move(attribute)};
    std::erase_if(readReplacements_, [&](const auto& entry) { return entry.first == key; });
    readReplacements_.emplace_back(std::move(key), std::move(answer));
}

void SimulatedDesktop::replaceSet(const AXElement& element, std::string attribute, AXError result) {
    AXReplacementKey key{element, std::move(attribute)};
    std::erase_if(setReplacements_, [&](const auto& entry) { return entry.first == key; });
    setReplacements_.emplace_back(std::move(key), result);
}

void SimulatedDesktop::clearAccessibilityReplacements() {
    readReplacements_.clear();
    setReplacements_.clear();
}

void SimulatedDesktop::setAccessibilityCallHook(std::function<void(const AXCallRecord&)> hook) {
    accessibilityCallHook_ = std::move(hook);
}

template <typename T>
const T* SimulatedDesktop::findReplacement(const std::vector<std::pair<AXReplacementKey, T>>& table,
                                           const AXElement& element, std::string_view attribute) const {
    auto find = [&](const AXElement& scope) -> const T* {
        for (const auto& [key, value] : table)
            if (key.element == scope && key.attribute == attribute)
                return &value;
        return nullptr;
    };
    if (const T* own = find(element))
        return own;
    if (element.kind == AXElement::Kind::window)
        return find({AXElement::Kind::application, element.pid, 0});
    return nullptr;
}

void SimulatedDesktop::recordAccessibilityCall(AXCallRecord::Kind kind, const AXElement& element,
                                               std::string_view attribute) {
    AXCallRecord record{kind, element, std::string(attribute)};
    accessibilityCalls_.push_back(record);
    // Copied first: the hook may replace itself.
    if (auto hook = accessibilityCallHook_)
        hook(record);
}

bool SimulatedDesktop::applicationExists(std::int32_t pid) const {
    for (const auto& app : applications_)
        if (app.pid == pid && !app.terminated)
            return true;
    return std::any_of(windows_.begin(), windows_.end(),
                       [&](const SimulatedWindow& w) { return w.pid == pid; });
}

AXCopyResult SimulatedDesktop::copyAttributeValue(const AXElement& element, std::string_view attribute) {
    recordAccessibilityCall(AXCallRecord::Kind::read, element, attribute);
    if (!accessibilityAvailable_)
        return {AXError::apiDisabled, std::nullopt};
    if (const AXCopyResult* replaced = findReplacement(readReplacements_, element, attribute))
        return *replaced;
    return readModel(element, attribute);
}

AXError SimulatedDesktop::setAttributeValue(const AXElement& element, std::string_view attribute,
                                            const AXValue& value) {
    recordAccessibilityCall(AXCallRecord::Kind::set, element, attribute);
    if (!accessibilityAvailable_)
        return AXError::apiDisabled;
    if (const AXError* replaced = findReplacement(setReplacements_, element, attribute);
        replaced && *replaced != AXError::success)
        return *replaced;
    return setModel(element, attribute, value);
}

AXCopyResult SimulatedDesktop::readModel(const AXElement& element, std::string_view attribute) {
    auto text = [](const std::string& value) -> AXCopyResult {
        if (value.empty())
            return {AXError::noValue, std::nullopt};
        return {AXError::success, AXValue(value)};
    };
    switch (element.kind) {
    case AXElement::Kind::systemWide:
        if (attribute == axattr::focusedApplication) {
            if (!focusedPid_)
                return {AXError::noValue, std::nullopt};
            return {AXError::success, AXValue(applicationElement(*focusedPid_))};
        }
        return {AXError::attributeUnsupported, std::nullopt};
    case AXElement::Kind::application: {
        if (!applicationExists(element.pid))
            return {AXError::invalidUIElement, std::nullopt};
        if (attribute == axattr::windows) {
            AXValue::List list;
            for (const auto& w : windows_)
                if (w.pid == element.pid)
                    list.emplace_back(AXElement{AXElement::Kind::window, w.pid, w.number});
            return {AXError::success, AXValue(std::move(list))};
        }
        if (attribute == axattr::focusedWindow) {
            const SimulatedWindow* focused = focusedWindow_ ? window(*focusedWindow_) : nullptr;
            if (focusedPid_ != element.pid || !focused || focused->pid != element.pid)
                return {AXError::noValue, std::nullopt};
            return {AXError::success, AXValue(windowElement(focused->number))};
        }
        if (attribute == axattr::role)
            return {AXError::success, AXValue("AXApplication")};
        if (attribute == axattr::title) {
            const SimulatedApplication* app = application(element.pid);
            return text(app && app->localizedName ? *app->localizedName : std::string());
        }
        return {AXError::attributeUnsupported, std::nullopt};
    }
    case AXElement::Kind::window: {
        const SimulatedWindow* w = window(element.windowId);
        if (!w || w->pid != element.pid)
            return {AXError::invalidUIElement, std::nullopt};
        if (attribute == axattr::position)
            return {AXError::success, AXValue(AXPoint{w->frame.x, w->frame.y})};
        if (attribute == axattr::size)
            return {AXError::success, AXValue(AXSize{w->frame.width, w->frame.height})};
        if (attribute == axattr::title)
            return text(w->title);
        if (attribute == axattr::role)
            return text(w->role);
        if (attribute == axattr::subrole)
            return text(w->subrole);
        return {AXError::attributeUnsupported, std::nullopt};
    }
    }
    return {AXError::failure, std::nullopt};
}

AXError SimulatedDesktop::setModel(const AXElement& element, std::string_view attribute,
                                   const AXValue& value) {
    if (element.kind != AXElement::Kind::window) {
        if (element.kind == AXElement::Kind::application && !applicationExists(element.pid))
            return AXError::invalidUIElement;
        return AXError::attributeUnsupported;
    }
    SimulatedWindow* w = window(element.windowId);
    if (!w || w->pid != element.pid)
        return AXError::invalidUIElement;
    if (attribute == axattr::position) {
        auto point = value.point();
        if (!point)
            return AXError::illegalArgument;
        w->frame.x = point->x;
        w->frame.y = point->y;
        return AXError::success;
    }
    if (attribute == axattr::size) {
        auto size = value.size();
        if (!size)
            return AXError::illegalArgument;
        w->frame.width = size->width;
        w->frame.height = size->height;
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

// ---- UserDefaults ----

std::int64_t SimulatedDesktop::integerForKey(std::string_view key) const {
    auto it = userDefaults_.find(key);
    if (it == userDefaults_.end())
        return 0;
    if (const bool* flag = std::get_if<bool>(&it->second))
        return *flag ? 1 : 0;
    return std::get<std::int64_t>(it->second);
}

bool SimulatedDesktop::boolForKey(std::string_view key) const {
    auto it = userDefaults_.find(key);
    if (it == userDefaults_.end())
        return false;
    if (const bool* flag = std::get_if<bool>(&it->second))
        return *flag;
    return std::get<std::int64_t>(it->second) != 0;
}

bool SimulatedDesktop::hasValueForKey(std::string_view key) const {
    return userDefaults_.find(key) != userDefaults_.end();
}

namespace {
void requireStorable(bool storable, std::string_view key) {
    if (!storable)
        throw UserDefaultsError("cannot store " + std::string(key) +
                                ": the simulated defaults are read-only");
}
} // namespace

void SimulatedDesktop::setIntegerForKey(std::string_view key, std::int64_t value) {
    requireStorable(userDefaultsStorable_, key);
    userDefaults_.insert_or_assign(std::string(key), value);
}

void SimulatedDesktop::setBoolForKey(std::string_view key, bool value) {
    requireStorable(userDefaultsStorable_, key);
    userDefaults_.insert_or_assign(std::string(key), value);
}

void SimulatedDesktop::removeValueForKey(std::string_view key) {
    requireStorable(userDefaultsStorable_, key);
    if (auto it = userDefaults_.find(key); it != userDefaults_.end())
        userDefaults_.erase(it);
}

// ---- LoginItems ----

void SimulatedDesktop::registerMainApplication() {
    ++loginItemRegisterCalls_;
    if (loginItemFailure_)
        throw LoginItemError(*loginItemFailure_);
    loginItemStatus_ = LoginItemStatus::enabled;
}

bool SimulatedDesktop::openLink(const std::string& url) {
    openedLinks_.push_back(url);
    return opensLinks_;
}

void SimulatedDesktop::unregisterMainApplication() {
    ++loginItemUnregisterCalls_;
    if (loginItemFailure_)
        throw LoginItemError(*loginItemFailure_);
    loginItemStatus_ = LoginItemStatus::notRegistered;
}

} // namespace virelo
