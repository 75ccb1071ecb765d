#include "Virelo/platform/qt/QtKeyEventMonitors.h"

#include "Virelo/platform/qt/QtKeyTranslation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <vector>

namespace virelo {

QtKeyEventMonitors::QtKeyEventMonitors(KeyPositions* keyPositions) : keyPositions_(keyPositions) {}

QtKeyEventMonitors::~QtKeyEventMonitors() {
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
}

std::optional<KeyMonitorToken>
QtKeyEventMonitors::addSystemWideKeyDownMonitor(std::function<void(const KeyEvent&)>) {
    return std::nullopt;
}

std::optional<KeyMonitorToken>
QtKeyEventMonitors::addApplicationKeyDownMonitor(std::function<bool(const KeyEvent&)> handler) {
    if (!qGuiApp)
        return std::nullopt;
    if (monitors_.empty())
        qGuiApp->installEventFilter(this);
    KeyMonitorToken token{++nextId_};
    monitors_.emplace(token.id, std::move(handler));
    return token;
}

void QtKeyEventMonitors::removeMonitor(const KeyMonitorToken& token) {
    if (monitors_.erase(token.id) && monitors_.empty() && qGuiApp)
        qGuiApp->removeEventFilter(this);
}

bool QtKeyEventMonitors::isPassageOfLastPress(QObject* receiver, const QEvent* event) {
    if (event != lastPress_)
        return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    if (lastWindow_) {
        // From the window to its focus widget.
        if (widget->window()->windowHandle() != lastWindow_)
            return false;
        lastWindow_.clear();
        lastWidget_ = widget;
        return true;
    }
    // From a widget up to a parent that takes what the child ignored.
    if (lastWidget_ && widget->isAncestorOf(lastWidget_)) {
        lastWidget_ = widget;
        return true;
    }
    return false;
}

bool QtKeyEventMonitors::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress || monitors_.empty())
        return false;
    if (isPassageOfLastPress(receiver, event))
        return false;
    lastPress_ = event;
    lastWindow_ = receiver->isWindowType() ? static_cast<QWindow*>(receiver) : nullptr;
    lastWidget_ = qobject_cast<QWidget*>(receiver);

    auto key = keyEventFromQt(*static_cast<QKeyEvent*>(event), keyPositions_);
    if (!key)
        return false;
    // A handler may add or remove monitors; those removed meanwhile are not asked.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, handler] : monitors_)
        ids.push_back(id);
    for (std::uint64_t id : ids) {
        auto found = monitors_.find(id);
        if (found == monitors_.end())
            continue;
        auto handler = found->second;
        if (handler(*key)) {
            lastPress_ = nullptr; // consumed: it goes no further
            return true;
        }
    }
    return false;
}

} // namespace virelo
