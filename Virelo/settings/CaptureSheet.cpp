#include "Virelo/settings/CaptureSheet.h"

#include "Virelo/settings/ProminentButton.h"
#include "Virelo/settings/SettingsText.h"

#include <QLineEdit>
#include <QPushButton>

namespace virelo {

namespace {
QLabel* caption(const QString& text) {
    return settingsText::singleLine(text, FontRole::caption, QFont::Normal, settingsText::Tone::secondary);
}
} // namespace

CaptureSheet::CaptureSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("captureSheet"));
    setWindowTitle(QStringLiteral("Save Layout"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    column->addWidget(settingsText::singleLine(QStringLiteral("Save Layout"), FontRole::headline));
    nameField_ = new QLineEdit(this);
    nameField_->setObjectName(QStringLiteral("layoutNameField"));
    nameField_->setPlaceholderText(QStringLiteral("Layout name"));
    column->addWidget(nameField_);
    column->addWidget(caption(QStringLiteral("New layouts are saved as app-aware layouts.")));
    replacesLabel_ = caption(QStringLiteral("Replaces existing layout"));
    replacesLabel_->setObjectName(QStringLiteral("replacesExistingLabel"));
    column->addWidget(replacesLabel_);
    errorLine_ = settingsText::errorLine(this);
    column->addWidget(errorLine_);

    auto* buttons = new QHBoxLayout;
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setAutoDefault(false);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    saveButton_ = new QPushButton(this);
    saveButton_->setObjectName(QStringLiteral("saveLayoutButton"));
    // Return in the dialog presses it, and does nothing while it is disabled.
    saveButton_->setDefault(true);
    buttons->addWidget(saveButton_);
    column->addLayout(buttons);
    showName(false, true);
}

void CaptureSheet::showError(const std::optional<QString>& text) {
    settingsText::setErrorText(*errorLine_, text);
    fitHeight();
}

// The width is fixed; the height follows the warning and error lines, wrapped at that width.
void CaptureSheet::fitHeight() {
    const int wrapped = hasHeightForWidth() ? heightForWidth(width()) : -1;
    setFixedHeight(wrapped > 0 ? wrapped : sizeHint().height());
}

void CaptureSheet::showName(bool isDuplicate, bool isBlank) {
    replacesLabel_->setVisible(isDuplicate);
    saveButton_->setText(isDuplicate ? QStringLiteral("Update Layout") : QStringLiteral("Save Layout"));
    makeProminent(*saveButton_, isDuplicate ? style::orange() : QColor());
    saveButton_->setEnabled(!isBlank);
    fitHeight();
}

} // namespace virelo
