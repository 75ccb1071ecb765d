#include "Virelo/settings/LayoutRowView.h"

#include "Virelo/foundation/Text.h"
#include "Virelo/settings/LayoutBadge.h"
#include "Virelo/settings/LayoutRowAccessible.h"
#include "Virelo/settings/LayoutRowMeasures.h"
#include "Virelo/settings/ProminentButton.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/Badge.h"
#include "Virelo/ui/FadeOverlay.h"
#include "Virelo/ui/FlowLayout.h"
#include "Virelo/ui/Style.h"
#include "Virelo/ui/TextMeasures.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolTip>

namespace virelo {

namespace {
const QString deleteTitle = QStringLiteral("Delete this saved layout?");
const QString deleteMessage = QStringLiteral(
    "This removes the layout from settings and clears any default or shortcut references tied to it.");

constexpr int longestProfileBadgeWidth = 240;
constexpr int rowPadding = 4;     // above and below
constexpr int columnSpacing = 10; // between the first line and the badges
constexpr int lineSpacing = 8;    // between the name and each button
constexpr int badgeSpacing = 8;
constexpr int titleBarButtonsWidth = 160;

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setAutoDefault(false);
    return result;
}

// Rename and Delete are alike in every row: the block measures each once.
class RowButton : public QPushButton {
public:
    RowButton(const QString& text, const char* name, std::shared_ptr<LayoutRowMeasures> measures,
              QWidget* parent)
        : QPushButton(text, parent), measures_(std::move(measures)) {
        setObjectName(QString::fromLatin1(name));
        setAutoDefault(false);
    }

    QSize sizeHint() const override {
        ensurePolished();
        return measures_->buttonSizeHint(*this, [this] { return QPushButton::sizeHint(); });
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::StyleChange)
            measures_->forgetButtons();
        QPushButton::changeEvent(event);
    }

private:
    std::shared_ptr<LayoutRowMeasures> measures_;
};
} // namespace

LayoutRowView::LayoutRowView(Row row, bool showsProfileBadge, RenameHandler onRename, DeleteHandler onDelete,
                             std::shared_ptr<LayoutRowMeasures> measures, QWidget* parent)
    : QWidget(parent), row_(std::move(row)), showsProfileBadge_(showsProfileBadge),
      onRename_(std::move(onRename)), onDelete_(std::move(onDelete)),
      measures_(measures ? std::move(measures) : std::make_shared<LayoutRowMeasures>()) {
    setObjectName(QStringLiteral("layoutRow"));
    // Adding the factory again changes nothing.
    QAccessible::installFactory(layoutRowAccessible);
    // A long name is cut at the end, so the buttons stay in the window.
    name_ = std::make_unique<settingsText::ElidedTextItem>(style::font(FontRole::body, QFont::DemiBold));
    renameButton_ = new RowButton(QStringLiteral("Rename"), "renameButton", measures_, this);
    deleteButton_ = new RowButton(QStringLiteral("Delete"), "deleteButton", measures_, this);
    style::setTint(*deleteButton_, style::red());
    connect(renameButton_, &QPushButton::clicked, this, [this] { startRename(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { requestDelete(); });
    badges_ = std::make_unique<FlowLayout>(badgeSpacing);

    name_->setFullText(QString::fromStdString(row_.name));
    rebuildBadges();
    updateEditor();
}

LayoutRowView::~LayoutRowView() = default;

void LayoutRowView::setRow(Row row, bool showsProfileBadge) {
    if (row == row_ && showsProfileBadge == showsProfileBadge_)
        return;
    const QStringList oldBadges = badgeTexts();
    const bool renamed = row.name != row_.name;
    row_ = std::move(row);
    showsProfileBadge_ = showsProfileBadge;
    // Changed texts dissolve into the new ones.
    if (renamed) {
        if (!name_->isHidden())
            FadeOverlay::cover(*this, name_->geometry());
        const QString shownBefore = name_->shownText();
        name_->setFullText(QString::fromStdString(row_.name));
        announceName(shownBefore);
        update(name_->geometry());
    }
    if (badgeTexts() != oldBadges) {
        FadeOverlay::cover(*this, badges_->geometry());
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
    while (QLayoutItem* item = badges_->takeAt(0))
        delete item;
    const QStringList texts = badgeTexts();
    TextMeasures& measures = measures_->badges();
    measures.setFont(Badge::textFont());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Only the setup's name can be long; the row's width must not follow it.
        const bool isProfileBadge = i == 0 && showsProfileBadge_;
        badges_->addItem(new LayoutBadge(
            texts[i], measures, isProfileBadge ? std::optional(longestProfileBadgeWidth) : std::nullopt));
    }
    contentChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

const LayoutBadge& LayoutRowView::badge(int index) const {
    return *static_cast<const LayoutBadge*>(badges_->itemAt(index));
}

int LayoutRowView::drawnTextCount() const {
    return 1 + badges_->count();
}

LayoutRowView::DrawnText LayoutRowView::drawnText(int index) const {
    if (index == 0)
        return {name_->shownText(), name_->toolTip(), name_->geometry(), !name_->isHidden()};
    const LayoutBadge& shown = badge(index - 1);
    return {shown.shownText(), shown.toolTip(), shown.geometry(), true};
}

bool LayoutRowView::event(QEvent* event) {
    // A button or the editor changed its size.
    if (event->type() == QEvent::LayoutRequest)
        contentChanged();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < drawnTextCount(); ++i) {
            const DrawnText drawn = drawnText(i);
            if (drawn.shown && drawn.area.contains(help->pos()) && !drawn.toolTip.isEmpty()) {
                QToolTip::showText(help->globalPos(), drawn.toolTip, this, drawn.area);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void LayoutRowView::changeEvent(QEvent* event) {
    // The texts' fonts follow the application's.
    if (event->type() == QEvent::FontChange) {
        const QString shownBefore = name_->shownText();
        name_->setFont(style::font(FontRole::body, QFont::DemiBold));
        announceName(shownBefore);
        rebuildBadges();
    }
    QWidget::changeEvent(event);
}

QSize LayoutRowView::firstLineSize(bool minimum) const {
    const auto size = [minimum](QWidget* widget) {
        QWidgetItem item(widget);
        return minimum ? item.minimumSize() : item.sizeHint();
    };
    if (isRenaming_ && editor_)
        return size(editor_);
    const QSize rename = size(renameButton_), remove = size(deleteButton_);
    return {rename.width() + remove.width() + 2 * lineSpacing,
            std::max({name_->sizeHint().height(), rename.height(), remove.height()})};
}

QSize LayoutRowView::sizeHint() const {
    const int width = std::max(firstLineSize(false).width(), badges_->sizeHint().width());
    return {width, heightForWidth(width)};
}

QSize LayoutRowView::minimumSizeHint() const {
    const QSize line = firstLineSize(true);
    // The badges' least height depends on the width; heightForWidth answers for it.
    return {std::max(line.width(), badges_->minimumSize().width()),
            2 * rowPadding + line.height() + columnSpacing};
}

int LayoutRowView::heightForWidth(int width) const {
    return 2 * rowPadding + firstLineSize(false).height() + columnSpacing + badges_->heightForWidth(width);
}

void LayoutRowView::placeContent() {
    placed_ = true;
    const int width = this->width();
    const int lineHeight = firstLineSize(false).height();
    const QRect line(0, rowPadding, width, lineHeight);
    const auto place = [this](QLayoutItem& item, const QRect& area) {
        item.setGeometry(QStyle::visualRect(layoutDirection(), rect(), area));
    };
    if (isRenaming_ && editor_) {
        QWidgetItem editor(editor_);
        place(editor, line);
    } else {
        QWidgetItem rename(renameButton_), remove(deleteButton_);
        const int renameWidth = rename.sizeHint().width(), removeWidth = remove.sizeHint().width();
        // The name takes what the buttons leave.
        const int nameWidth = std::max(0, width - renameWidth - removeWidth - 2 * lineSpacing);
        const QString shownBefore = name_->shownText();
        place(*name_, QRect(line.x(), line.y(), nameWidth, lineHeight));
        announceName(shownBefore);
        place(rename, QRect(nameWidth + lineSpacing, line.y(), renameWidth, lineHeight));
        place(remove, QRect(nameWidth + renameWidth + 2 * lineSpacing, line.y(), removeWidth, lineHeight));
    }
    const int badgesTop = line.bottom() + 1 + columnSpacing;
    badges_->setGeometry(QRect(0, badgesTop, width, std::max(0, height() - badgesTop - rowPadding)));
    update();
}

// Assistive tools that keep what they read hear of a name shown anew, as they did from its label.
void LayoutRowView::announceName(const QString& shownBefore) {
    if (name_->shownText() == shownBefore || !QAccessible::isActive())
        return;
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    changed.setChild(0);
    QAccessible::updateAccessibility(&changed);
}

// What the row holds changed: its size may too. A row not shown is placed when it shows.
void LayoutRowView::contentChanged() {
    updateGeometry();
    if (isVisible())
        placeContent();
    else
        placed_ = false;
}

void LayoutRowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

void LayoutRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (!name_->isHidden()) {
        painter.setFont(name_->font());
        style::drawLabelText(painter, name_->geometry(), name_->shownText(), option.palette, isEnabled(),
                             *style());
    }
    painter.setFont(measures_->badges().font());
    for (int i = 0; i < badges_->count(); ++i)
        badge(i).paint(painter, option);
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
    if (!placed_)
        placeContent();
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
    if (renaming != isRenaming_) {
        if (renaming) {
            // The name and its buttons fade as one picture.
            QRect idle = name_->geometry() | renameButton_->geometry() | deleteButton_->geometry();
            FadeOverlay::cover(*this, idle);
        } else {
            FadeOverlay::cover(*editor_);
        }
    }
    isRenaming_ = renaming;
    updateEditor();
}

void LayoutRowView::updateEditor() {
    if (name_->isHidden() != isRenaming_) {
        name_->setHidden(isRenaming_);
        renameButton_->setVisible(!isRenaming_);
        deleteButton_->setVisible(!isRenaming_);
        if (editor_)
            editor_->setVisible(isRenaming_);
        contentChanged();
    }
    if (!editor_)
        return;
    saveButton_->setEnabled(!text::trimmed(draftName_.toStdString()).empty());
}

} // namespace virelo
