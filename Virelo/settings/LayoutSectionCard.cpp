#include "Virelo/settings/LayoutSectionCard.h"

#include "Virelo/settings/LayoutRowView.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/RevealBox.h"
#include "Virelo/ui/Style.h"
#include "Virelo/ui/SymbolIcons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>

namespace virelo {

namespace {

// A plain button whose label is a row of widgets; its whole rectangle takes the click.
class SectionHeaderButton : public QAbstractButton {
public:
    explicit SectionHeaderButton(QWidget* parent) : QAbstractButton(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// Titles and subtitles keep to one line.
QLabel* line(FontRole role, settingsText::Tone tone, QWidget* parent) {
    QLabel* result = settingsText::label({}, role, QFont::Normal, tone, parent);
    result->setWordWrap(false);
    return result;
}

// A title cut at the end when the setup's name is longer than the card is wide.
settingsText::ElidedLabel* titleLine(QWidget* parent) {
    auto* result = new settingsText::ElidedLabel({}, parent);
    result->setFont(style::font(FontRole::headline));
    return result;
}

void setText(QLabel& label, const std::optional<std::string>& text) {
    label.setText(text ? QString::fromStdString(*text) : QString());
    label.setVisible(text.has_value());
}

} // namespace

LayoutSectionCard::LayoutSectionCard(bool isCurrent, std::function<void()> onHeaderClicked, QWidget* parent)
    : Card(14, parent) {
    column_ = settingsText::column(isCurrent ? 10 : 0, this);
    rowsBox_ = new QWidget(this);
    rowsLayout_ = settingsText::column(10, rowsBox_);

    if (isCurrent) {
        setObjectName(QStringLiteral("currentSectionCard"));
        QColor border = style::accent();
        border.setAlphaF(0.22f);
        setBorder(border, 1);
        title_ = titleLine(this);
        subtitle_ = line(FontRole::subheadline, settingsText::Tone::secondary, this);
        column_->addWidget(title_);
        column_->addWidget(subtitle_);
        column_->addWidget(rowsBox_);
        return;
    }

    setObjectName(QStringLiteral("otherSectionCard"));
    header_ = new SectionHeaderButton(this);
    header_->setObjectName(QStringLiteral("sectionHeader"));
    auto* headerRow = settingsText::row(12, header_);
    chevron_ = new QLabel(header_);
    chevron_->setObjectName(QStringLiteral("sectionChevron"));
    chevron_->setFixedWidth(12);
    chevron_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headerRow->addWidget(chevron_, 0, Qt::AlignTop);
    auto* titles = settingsText::column(4);
    title_ = titleLine(header_);
    subtitle_ = line(FontRole::subheadline, settingsText::Tone::secondary, header_);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    headerRow->addLayout(titles, 1);
    for (auto* child : header_->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(header_, &QAbstractButton::clicked, this, [onHeaderClicked = std::move(onHeaderClicked)] {
        if (onHeaderClicked)
            onHeaderClicked();
    });
    column_->addWidget(header_);
    // Each row has 10 points above it, the first one too.
    rowsLayout_->setContentsMargins(0, 10, 0, 0);
    reveal_ = new RevealBox(rowsBox_, this);
    reveal_->setObjectName(QStringLiteral("sectionRows"));
    column_->addWidget(reveal_);
    reveal_->hide();
}

void LayoutSectionCard::setSection(const Section& section, bool open) {
    setProperty("sectionID", QString::fromStdString(section.id.text()));
    title_->setFullText(QString::fromStdString(section.title));
    setText(*subtitle_, section.subtitle);
    if (!chevron_ || open == open_)
        return;
    open_ = open;
    const char16_t* symbol = open ? u"chevron.down" : u"chevron.right";
    chevron_->setProperty("symbol", QString::fromUtf16(symbol));
    int extent = QFontMetrics(style::font(FontRole::caption, QFont::DemiBold)).height();
    // A card opened and closed again shows the picture it drew before.
    Chevron& drawn = chevrons_[open ? 1 : 0];
    const Chevron wanted{{}, extent, style::secondary(), devicePixelRatioF()};
    if (drawn.picture.isNull() || drawn.extent != wanted.extent || drawn.colour != wanted.colour ||
        drawn.ratio != wanted.ratio) {
        drawn = wanted;
        drawn.picture = tintedSymbol(symbol, QSize(extent, extent), wanted.colour, wanted.ratio);
    }
    chevron_->setPixmap(drawn.picture);
}

bool LayoutSectionCard::setRows(const std::vector<LayoutRowView*>& rows, bool animated) {
    const bool changed = rows != rows_ || std::any_of(rows.begin(), rows.end(), [this](LayoutRowView* row) {
                             return row->parentWidget() != rowsBox_;
                         });
    if (!changed)
        return false;
    const bool opens = rows_.empty() && !rows.empty();
    const bool closes = !rows_.empty() && rows.empty();
    if (animated && closes && reveal_)
        closing_ = RevealBox::collapseAway(*column_, *reveal_);
    if (animated && !opens && !closes)
        for (LayoutRowView* row : rows_)
            if (row->parentWidget() == rowsBox_ && std::find(rows.begin(), rows.end(), row) == rows.end())
                RevealBox::collapseAway(*rowsLayout_, *row);
    RevealBox::arrange(*rowsLayout_, std::vector<QWidget*>(rows.begin(), rows.end()));
    for (LayoutRowView* row : rows) {
        // Stacking order is display order, so the block's children list the rows as shown.
        row->raise();
        // A row put into hidden rows shows with them; showing each one first would lay it out
        // at a size it never has.
        if (row->isHidden())
            row->show();
    }
    rows_ = rows;
    if (reveal_ && closes) {
        reveal_->hide();
    } else if (reveal_ && opens) {
        // Reopened while closing: it grows again from where the closing had got to.
        qreal from = closing_ ? closing_->revealed() : 0;
        delete closing_;
        reveal_->setRevealed(animated ? from : 1);
        reveal_->show();
        if (animated)
            reveal_->animateTo(1);
    }
    return true;
}

std::vector<QWidget*> LayoutSectionCard::focusChain() const {
    std::vector<QWidget*> chain;
    if (header_)
        chain.push_back(header_);
    for (LayoutRowView* row : rows_)
        for (QWidget* child : row->findChildren<QWidget*>())
            // A row's delete question is a window of its own.
            if ((child->focusPolicy() & Qt::TabFocus) && child->window() == row->window())
                chain.push_back(child);
    return chain;
}

} // namespace virelo
