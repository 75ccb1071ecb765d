#pragma once

#include "Virelo/data/KeyCombo.h"
#include "Virelo/platform/KeyPositions.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QToolButton;

namespace virelo {

class RecordingKeyView;

// Sets one key combination: a button showing it that starts recording when clicked, a clear
// button, and a line under them with the reason a recorded combination was refused. Recording
// captures the next key press with a modifier; a combination without Control, or one the
// validator refuses, keeps it recording. The combination lives with the owner, reached through
// the getter and the setter.
class ShortcutRecorderView : public QWidget {
    Q_OBJECT
public:
    using Getter = std::function<std::optional<KeyCombo>()>;
    using Setter = std::function<void(std::optional<KeyCombo>)>;
    // A message that blocks the capture, or none to accept it.
    using Validator = std::function<std::optional<std::string>(const KeyCombo&)>;

    static inline const std::string controlRequiredMessage =
        "Use Control in the shortcut so Virelo does not conflict with app or system commands.";

    // keyPositions: the keymap key presses are translated through; the system's default one without it.
    ShortcutRecorderView(Getter combo, Setter setCombo, Validator validate = {}, QWidget* parent = nullptr,
                         KeyPositions* keyPositions = nullptr);

    bool isRecording() const { return isRecording_; }
    const std::optional<std::string>& validationMessage() const { return validationMessage_; }

    // The record button: clears the message and records.
    void startRecording();
    // The clear button: sets no combination and clears the message; recording goes on if it was.
    void clear();
    void handleCapture(const KeyCombo& combo);
    // Escape: stops recording, keeps the message.
    void cancelRecording();

    // Redraws from the getter; the owner calls it when the combination changes elsewhere.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRecording(bool recording);
    void placeKeyView();

    Getter combo_;
    Setter setCombo_;
    Validator validate_;
    KeyPositions* keyPositions_;
    bool isRecording_ = false;
    std::optional<std::string> validationMessage_;

    QPushButton* recordButton_;
    QToolButton* clearButton_;
    QLabel* messageLabel_;
    // Exists only while recording.
    QPointer<RecordingKeyView> keyView_;
};

} // namespace virelo
