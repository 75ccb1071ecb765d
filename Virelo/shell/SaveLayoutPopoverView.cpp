#include "Virelo/shell/SaveLayoutPopoverView.h"

#include "Virelo/settings/ProminentButton.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/Style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace virelo {

namespace {

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(style::font(FontRole::caption));
    label->setWordWrap(true);
    return label;
}

} // namespace

SaveLayoutPopoverView::SaveLayoutPopoverView(QStringList existingNames,
                                             std::function<void(const QString&)> onSave,
                                             std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), existingNames_(std::move(existingNames)), onSave_(std::move(onSave)),
      onCancel_(std::move(onCancel)) {
    setObjectName("saveLayoutPopoverView");
    setFixedWidth(contentWidth);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    auto* title = new QLabel("Save Layout", this);
    title->setFont(style::font(FontRole::headline));
    stack->addWidget(title);

    nameField_ = new QLineEdit(this);
    nameField_->setObjectName("layoutNameField");
    nameField_->setPlaceholderText("Layout name");
    stack->addWidget(nameField_);

    auto* explanation =
        captionLabel("Virelo saves app-aware window positions for the current display setup.", this);
    style::setSecondary(*explanation);
    stack->addWidget(explanation);

    duplicateHint_ = captionLabel("Replaces existing layout", this);
    duplicateHint_->setObjectName("duplicateHint");
    style::setSecondary(*duplicateHint_);
    stack->addWidget(duplicateHint_);

    errorLabel_ = settingsText::errorLine(this);
    stack->addWidget(errorLabel_);

    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    row->addWidget(cancel);
    row->addStretch(1);
    saveButton_ = new QPushButton(this);
    saveButton_->setObjectName("saveButton");
    saveButton_->setDefault(true);
    // Wide enough for either title with room at the sides, so it neither crowds nor jumps.
    saveButton_->setMinimumWidth(std::max(saveButton_->fontMetrics().horizontalAdvance("Save Layout"),
                                          saveButton_->fontMetrics().horizontalAdvance("Update Layout")) +
                                 24);
    row->addWidget(saveButton_);
    stack->addLayout(row);

    connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        layoutName_ = text;
        errorMessage_.reset();
        redraw();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    setFocusProxy(nameField_);
    redraw();
}

bool SaveLayoutPopoverView::isDuplicateName() const {
    const QString candidate = layoutName_.trimmed().toLower();
    for (const QString& name : existingNames_)
        if (name.toLower() == candidate)
            return true;
    return false;
}

void SaveLayoutPopoverView::save() {
    if (layoutName_.trimmed().isEmpty())
        return;
    if (onSave_)
        onSave_(layoutName_);
}

void SaveLayoutPopoverView::setErrorMessage(std::optional<QString> message) {
    errorMessage_ = std::move(message);
    redraw();
}

// The field and Cancel let Return pass up to the form, which makes it the default action.
void SaveLayoutPopoverView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SaveLayoutPopoverView::redraw() {
    const bool duplicate = isDuplicateName();
    duplicateHint_->setVisible(duplicate);
    settingsText::setErrorText(*errorLabel_, errorMessage_);
    saveButton_->setText(duplicate ? "Update Layout" : "Save Layout");
    makeProminent(*saveButton_, duplicate ? style::orange() : style::accent());
    saveButton_->setEnabled(!layoutName_.trimmed().isEmpty());
}

} // namespace virelo
