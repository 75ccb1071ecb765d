#pragma once

#include "Virelo/data/KeyCombo.h"
#include "Virelo/platform/KeyEventMonitors.h"
#include "Virelo/platform/KeyPositions.h"

#include <QWidget>
#include <functional>

namespace virelo {

// Receives the key presses of a recorder while it records. It draws nothing and lets clicks
// through; it takes the keyboard focus when it appears.
class RecordingKeyView : public QWidget {
    Q_OBJECT
public:
    // keyPositions: the keymap key presses are translated through; the system's default one without it.
    explicit RecordingKeyView(QWidget* parent = nullptr, KeyPositions* keyPositions = nullptr);

    std::function<void(const KeyCombo&)> onCapture;
    std::function<void()> onCancel;

    // True when the press is taken: Escape (whatever the modifiers) cancels, a key with a modifier
    // is captured. A key without modifiers is left to go its normal way.
    bool handleKeyEquivalent(const KeyEvent& event);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    KeyPositions* keyPositions_;
};

} // namespace virelo
