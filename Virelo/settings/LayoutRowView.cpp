#include "Virelo/settings/LayoutRowView.h"

#include "Virelo/foundation/Text.h"
#include "Virelo/settings/LayoutBadge.h"
#include "Virelo/settings/ProminentButton.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/FadeOverlay.h"
#include "Virelo/ui/FlowLayout.h"
#include "Virelo/ui/Style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace virelo {

namespace {
const QString deleteTitle = QStringLiteral("Delete this saved layout?");
const QString deleteMessage = QStringLiteral(
    "This removes the layout from settings and clears any default or shortcut references tied to it.");

constexpr int longestProfileBadgeWidth = 240;
constexpr int titleBarButtonsWidth = 160;

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setAutoDefault(false);
    return result;
}
} // namespace

LayoutRowView::LayoutRowView(Row row, bool showsProfileBadge, RenameHandler onRename, DeleteHandler onDelete,
                             QWidget* parent)
    : QWidget(parent), row_(std::move(row)), showsProfileBadge_(showsProfileBadge),
      onRename_(std::move(onRename)), onDelete_(std::move(onDelete)) {
    setObjectName(QStringLiteral("layoutRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(10);

    idle_ = new QWidget(this);
    auto* idleRow = new QHBoxLayout(idle_);
    idleRow->setContentsMargins(0, 0, 0, 0);
    idleRow->setSpacing(8);
    // A long name is cut at the end, so the buttons stay in the window.
    nameLabel_ = new settingsText::ElidedLabel({}, idle_);
    nameLabel_->setObjectName(QStringLiteral("layoutName"));
    nameLabel_->setFont(style::font(FontRole::body, QFont::DemiBold));
    idleRow->addWidget(nameLabel_, 1);
    auto* renameButton = button(QStringLiteral("Rename"), "renameButton", idle_);
    idleRow->addWidget(renameButton);
    deleteButton_ = button(QStringLiteral("Delete"), "deleteButton", idle_);
    style::setTint(*deleteButton_, style::red());
    idleRow->addWidget(deleteButton_);
    connect(renameButton, &QPushButton::clicked, this, [this] { startRename(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { requestDelete(); });

    column->addWidget(idle_);

    badges_ = new QWidget(this);
    badges_->setObjectName(QStringLiteral("layoutBadges"));
    new FlowLayout(8, badges_);
    column->addWidget(badges_);

    nameLabel_->setFullText(QString::fromStdString(row_.name));
    rebuildBadges();
    updateEditor();
}

void LayoutRowView::setRow(Row row, bool showsProfileBadge) {
    if (row == row_ && showsProfileBadge == showsProfileBadge_)
        return;
    const QStringList oldBadges = badgeTexts();
    const bool renamed = row.name != row_.name;
    row_ = std::move(row);
    showsProfileBadge_ = showsProfileBadge;
    // Changed texts dissolve into the new ones.
    if (renamed) {
        FadeOverlay::cover(*nameLabel_);
        nameLabel_->setFullText(QString::fromStdString(row_.name));
    }
    if (badgeTexts() != oldBadges) {
        FadeOverlay::cover(*badges_);
        rebuildBadges();
    }
}

QStringList LayoutRowView::badgeTexts() const {
    QStringList texts;
    if (showsProfileBadge_)
        texts << QString::fromStdString(row_.profileName);
    texts << QString::fromUtf8(row_.kindLabel().data(), static_cast<qsizetype>(row_.kindLabel().size()));
    texts << QString::number(row_.windowCount) + QStringLiteral(" windows");
    if (row_.isDefaultAuto)
        texts << QStringLiteral("Auto");
    if (row_.hasShortcut)
        texts << QStringLiteral("Shortcut");
    return texts;
}

void LayoutRowView::rebuildBadges() {
    QLayout* flow = badges_->layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList texts = badgeTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* badge = new LayoutBadge(texts[i], badges_);
        // Only the setup's name can be long; the row's width must not follow it.
        if (i == 0 && showsProfileBadge_) {
            const QString shown =
                badge->fontMetrics().elidedText(texts[i], Qt::ElideRight, longestProfileBadgeWidth);
            badge->setText(shown);
            if (shown != texts[i])
                badge->setToolTip(settingsText::plainToolTip(texts[i]));
        }
        flow->addWidget(badge);
    }
}

// Most rows are never renamed: the editor is built on the first rename, in the place and tab
// position it would have had.
void LayoutRowView::ensureEditor() {
    if (editor_)
        return;
    editor_ = new QWidget(this);
    editor_->hide();
    auto* editorRow = new QHBoxLayout(editor_);
    editorRow->setContentsMargins(0, 0, 0, 0);
    editorRow->setSpacing(8);
    nameField_ = new QLineEdit(editor_);
    nameField_->setObjectName(QStringLiteral("layoutNameField"));
    nameField_->setPlaceholderText(QStringLiteral("Layout name"));
    editorRow->addWidget(nameField_, 1);
    saveButton_ = button(QStringLiteral("Save"), "saveButton", editor_);
    makeProminent(*saveButton_);
    editorRow->addWidget(saveButton_);
    auto* cancelButton = button(QStringLiteral("Cancel"), "cancelButton", editor_);
    editorRow->addWidget(cancelButton);
    connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) { setDraftName(text); });
    // Return submits even a blank name; the store answers for it.
    connect(nameField_, &QLineEdit::returnPressed, this, [this] { commitRename(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { commitRename(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelRename(); });

    nameField_->setText(draftName_);
    static_cast<QBoxLayout*>(layout())->insertWidget(1, editor_);
    QWidget::setTabOrder(deleteButton_, nameField_);
    QWidget::setTabOrder(nameField_, saveButton_);
    QWidget::setTabOrder(saveButton_, cancelButton);
}

void LayoutRowView::startRename() {
    ensureEditor();
    setDraftName(QString::fromStdString(row_.name));
    setRenaming(true);
    nameField_->setFocus(Qt::OtherFocusReason);
    nameField_->selectAll();
}

void LayoutRowView::cancelRename() {
    setRenaming(false);
    setDraftName(QString::fromStdString(row_.name));
}

void LayoutRowView::commitRename() {
    if (onRename_ && onRename_(draftName_.toStdString()))
        setRenaming(false);
}

void LayoutRowView::requestDelete() {
    if (isShowingDeleteConfirmation_)
        return;
    isShowingDeleteConfirmation_ = true;
    confirmation_ =
        new QMessageBox(QMessageBox::Warning, deleteTitle, deleteTitle, QMessageBox::NoButton, this);
    confirmation_->setObjectName(QStringLiteral("deleteConfirmation"));
    confirmation_->setInformativeText(deleteMessage);
    QPushButton* confirm = confirmation_->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    QPushButton* cancel = confirmation_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    confirmation_->setDefaultButton(cancel);
    confirmation_->setEscapeButton(cancel);
    // The message box sizes itself to its texts; the window manager needs room for the title and
    // its buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(confirmation_->layout())) {
        const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(deleteTitle) * 3 / 2;
        grid->addItem(new QSpacerItem(titleWidth + titleBarButtonsWidth, 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    QMessageBox* box = confirmation_;
    // Closing the dialog any other way counts as "Cancel".
    connect(box, &QMessageBox::finished, this,
            [this, box, confirm] { confirmationAnswered(box->clickedButton() == confirm); });
    box->open();
}

void LayoutRowView::confirmationAnswered(bool deleteChosen) {
    confirmation_->deleteLater();
    confirmation_ = nullptr;
    isShowingDeleteConfirmation_ = false;
    // A refused delete is not reported: the reloaded list still holds the layout.
    if (deleteChosen && onDelete_)
        onDelete_();
}

void LayoutRowView::showEvent(QShowEvent* event) {
    if (draftName_.isEmpty())
        setDraftName(QString::fromStdString(row_.name));
    QWidget::showEvent(event);
}

void LayoutRowView::setDraftName(const QString& name) {
    draftName_ = name;
    if (nameField_ && nameField_->text() != name)
        nameField_->setText(name);
    updateEditor();
}

void LayoutRowView::setRenaming(bool renaming) {
    if (renaming)
        ensureEditor();
    if (renaming != isRenaming_)
        FadeOverlay::cover(renaming ? *idle_ : *editor_);
    isRenaming_ = renaming;
    updateEditor();
}

void LayoutRowView::updateEditor() {
    idle_->setVisible(!isRenaming_);
    if (!editor_)
        return;
    editor_->setVisible(isRenaming_);
    saveButton_->setEnabled(!text::trimmed(draftName_.toStdString()).empty());
}

} // namespace virelo
