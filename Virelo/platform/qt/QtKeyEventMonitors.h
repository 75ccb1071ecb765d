#pragma once

#include "Virelo/platform/KeyEventMonitors.h"
#include "Virelo/platform/KeyPositions.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <map>

namespace virelo {

// The application-wide key monitors: an event filter on the application that sees each key press
// once, at the window it arrives at and before any widget, and can consume it. System-wide monitors
// belong to the X11 layer; this one refuses them. Needs a QGuiApplication that outlives it.
class QtKeyEventMonitors final : public QObject, public KeyEventMonitors {
    Q_OBJECT
public:
    // keyPositions: the keymap key presses are translated through, which must outlive the monitors;
    // the system's default one without it.
    explicit QtKeyEventMonitors(KeyPositions* keyPositions = nullptr);
    ~QtKeyEventMonitors() override;

    // Always absent.
    std::optional<KeyMonitorToken>
    addSystemWideKeyDownMonitor(std::function<void(const KeyEvent&)> handler) override;
    // Monitors are asked in the order they were added; the first that answers true consumes the key.
    std::optional<KeyMonitorToken>
    addApplicationKeyDownMonitor(std::function<bool(const KeyEvent&)> handler) override;
    void removeMonitor(const KeyMonitorToken& token) override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // The same key press passes the filter once per receiver: its window, the focus widget, then each
    // parent it propagates to. Only the first passage is a key-down.
    bool isPassageOfLastPress(QObject* receiver, const QEvent* event);

    std::map<std::uint64_t, std::function<bool(const KeyEvent&)>> monitors_;
    KeyPositions* keyPositions_;
    std::uint64_t nextId_ = 0;
    const QEvent* lastPress_ = nullptr;
    QPointer<QWindow> lastWindow_; // set while the press has reached its window but no widget yet
    QPointer<QWidget> lastWidget_;
};

} // namespace virelo
