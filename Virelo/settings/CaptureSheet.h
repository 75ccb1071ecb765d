#pragma once

#include <QDialog>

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

private:
    QLineEdit* nameField_;
    QLabel* replacesLabel_;
    QPushButton* cancelButton_;
    QPushButton* saveButton_;
};

} // namespace virelo
