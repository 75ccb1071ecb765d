#include "Virelo/settings/LayoutManagementSection.h"

#include "Virelo/settings/LayoutRowView.h"
#include "Virelo/ui/Card.h"
#include "Virelo/ui/Style.h"
#include "Virelo/ui/SymbolIcons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>

namespace virelo {

namespace {

QLabel* label(const QString& text, FontRole role, bool secondary, QWidget* parent,
              QFont::Weight weight = QFont::Normal) {
    auto* result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(style::font(role, weight));
    if (secondary)
        style::setSecondary(*result);
    return result;
}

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

} // namespace

LayoutManagementSection::LayoutManagementSection(LayoutManagementSectionModel model, QWidget* parent)
    : QWidget(parent), model_(std::make_shared<const LayoutManagementSectionModel>(std::move(model))) {
    setObjectName(QStringLiteral("layoutManagementSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(label(QStringLiteral("Saved Layouts"), FontRole::title3, false, this, QFont::DemiBold));
    auto* intro =
        label(QStringLiteral("Layouts are your primary saved items. Virelo uses the saved display setup "
                             "metadata in the background to choose the best match."),
              FontRole::body, true, this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    emptyLabel_ = label(QStringLiteral("No saved layouts yet."), FontRole::body, true, this);
    emptyLabel_->setObjectName(QStringLiteral("noSavedLayouts"));
    column->addWidget(emptyLabel_);
    cards_ = new QWidget(this);
    cardsLayout_ = new QVBoxLayout(cards_);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(12);
    column->addWidget(cards_);
    rebuild();
}

void LayoutManagementSection::setModel(LayoutManagementSectionModel model) {
    model_ = std::make_shared<const LayoutManagementSectionModel>(std::move(model));
    rebuild();
}

void LayoutManagementSection::toggleExpanded(const Uuid& sectionID) {
    if (!expandedOtherProfiles_.erase(sectionID))
        expandedOtherProfiles_.insert(sectionID);
    rebuild();
}

LayoutRowView* LayoutManagementSection::rowView(const Uuid& layoutID) const {
    auto found = rowViews_.find(layoutID);
    return found == rowViews_.end() ? nullptr : found->second;
}

void LayoutManagementSection::rebuild() {
    // Cards are cheap and rebuilt; row views move into the new cards so their state survives.
    previousRowViews_ = std::exchange(rowViews_, {});
    std::vector<QWidget*> oldCards;
    while (QLayoutItem* item = cardsLayout_->takeAt(0)) {
        if (item->widget())
            oldCards.push_back(item->widget());
        delete item;
    }

    const auto& sections = model_->sections();
    emptyLabel_->setVisible(sections.empty());
    cards_->setVisible(!sections.empty());
    // Only the first current section is shown; a second one is not shown anywhere.
    auto current =
        std::find_if(sections.begin(), sections.end(), [](const Section& s) { return s.isCurrentProfile; });
    if (current != sections.end())
        cardsLayout_->addWidget(makeCurrentCard(*current));
    for (const auto& section : sections)
        if (!section.isCurrentProfile)
            cardsLayout_->addWidget(makeOtherCard(section));

    // The views left over may be running the rename or delete that caused this redraw.
    for (QWidget* card : oldCards) {
        card->hide();
        card->setParent(nullptr);
        card->deleteLater();
    }
    previousRowViews_.clear();
}

LayoutRowView* LayoutManagementSection::takeRowView(const Row& row, bool showsProfileBadge) {
    LayoutRowView* view;
    if (auto found = previousRowViews_.find(row.id); found != previousRowViews_.end()) {
        view = found->second;
        previousRowViews_.erase(found);
        view->setRow(row, showsProfileBadge);
    } else {
        Uuid id = row.id;
        view = new LayoutRowView(
            row, showsProfileBadge,
            [this, id](const std::string& name) {
                auto model = model_;
                return model->renameLayout(id, name);
            },
            [this, id] {
                auto model = model_;
                return model->deleteLayout(id);
            });
    }
    rowViews_[row.id] = view;
    return view;
}

QWidget* LayoutManagementSection::makeCurrentCard(const Section& section) {
    auto* card = new Card(14, cards_);
    card->setObjectName(QStringLiteral("currentSectionCard"));
    QColor border = style::accent();
    border.setAlphaF(0.22f);
    card->setBorder(border, 1);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(label(QString::fromStdString(section.title), FontRole::headline, false, card));
    if (section.subtitle)
        column->addWidget(
            label(QString::fromStdString(*section.subtitle), FontRole::subheadline, true, card));
    for (const auto& row : section.rows) {
        LayoutRowView* view = takeRowView(row, false);
        column->addWidget(view);
        view->show();
    }
    return card;
}

QWidget* LayoutManagementSection::makeOtherCard(const Section& section) {
    bool open = expandedOtherProfiles_.contains(section.id);
    auto* card = new Card(14, cards_);
    card->setObjectName(QStringLiteral("otherSectionCard"));
    card->setProperty("sectionID", QString::fromStdString(section.id.text()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new SectionHeaderButton(card);
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setCheckable(false);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    auto* chevron = new QLabel(header);
    chevron->setObjectName(QStringLiteral("sectionChevron"));
    chevron->setProperty("symbol", open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    int extent = QFontMetrics(style::font(FontRole::caption, QFont::DemiBold)).height();
    chevron->setPixmap(tintedSymbol(open ? u"chevron.down" : u"chevron.right", QSize(extent, extent),
                                    style::secondary(), devicePixelRatioF()));
    chevron->setFixedWidth(12);
    chevron->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headerRow->addWidget(chevron, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(QString::fromStdString(section.title), FontRole::headline, false, header));
    if (section.subtitle)
        titles->addWidget(
            label(QString::fromStdString(*section.subtitle), FontRole::subheadline, true, header));
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    for (auto* child : header->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    Uuid id = section.id;
    connect(header, &QAbstractButton::clicked, this, [this, id] { toggleExpanded(id); });
    column->addWidget(header);

    if (open)
        for (const auto& row : section.rows) {
            column->addSpacing(10);
            LayoutRowView* view = takeRowView(row, true);
            column->addWidget(view);
            view->show();
        }
    return card;
}

} // namespace virelo
