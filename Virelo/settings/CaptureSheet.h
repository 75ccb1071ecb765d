#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace virelo {

// The small window-modal sheet in which the user names a new layout. It only shows; the capture
// section decides what the buttons do and what the typed name means.
class CaptureSheet : public QDialog {
    Q_OBJECT
public:
    explicit CaptureSheet(QWidget* parent);

    QLineEdit& nameField() const { return *nameField_; }
    QPushButton& cancelButton() const { return *cancelButton_; }
    QPushButton& saveButton() const { return *saveButton_; }

    // The title, tint and warning of a name that replaces a saved layout, or of a new one; the save
    // button is enabled only for a name that is not blank.
    void showName(bool isDuplicate, bool isBlank);
    // Why the last save failed, in the error line above the buttons; absent hides the line.
    void showError(const std::optional<QString>& text);
    const QLabel& errorLine() const { return *errorLine_; }

private:
    void fitHeight();

    QLineEdit* nameField_;
    QLabel* replacesLabel_;
    QLabel* errorLine_;
    QPushButton* cancelButton_;
    QPushButton* saveButton_;
};

} // namespace virelo
