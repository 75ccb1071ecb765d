#include "Virelo/settings/LayoutManagementSection.h"

#include "Virelo/settings/LayoutRowMeasures.h"
#include "Virelo/settings/LayoutRowView.h"
#include "Virelo/settings/LayoutSectionCard.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/RevealBox.h"

#include <QTimer>
#include <algorithm>

namespace virelo {

using settingsText::Tone;

LayoutManagementSection::LayoutManagementSection(LayoutManagementSectionModel model, QWidget* parent)
    : QWidget(parent), model_(std::make_shared<const LayoutManagementSectionModel>(std::move(model))),
      rowMeasures_(std::make_shared<LayoutRowMeasures>()) {
    setObjectName(QStringLiteral("layoutManagementSection"));
    auto* column = settingsText::column(12, this);
    QLabel* title = settingsText::label(QStringLiteral("Saved Layouts"), FontRole::title3, QFont::DemiBold,
                                        Tone::primary, this);
    title->setWordWrap(false);
    column->addWidget(title);
    column->addWidget(settingsText::label(
        QStringLiteral("Layouts are your primary saved items. Virelo uses the saved display "
                       "setup metadata in the background to choose the best match."),
        FontRole::body, QFont::Normal, Tone::secondary, this));
    emptyLabel_ = settingsText::label(QStringLiteral("No saved layouts yet."), FontRole::body, QFont::Normal,
                                      Tone::secondary, this);
    emptyLabel_->setWordWrap(false);
    emptyLabel_->setObjectName(QStringLiteral("noSavedLayouts"));
    column->addWidget(emptyLabel_);
    cards_ = new QWidget(this);
    cardsLayout_ = settingsText::column(12, cards_);
    column->addWidget(cards_);
    rebuild(false);
}

void LayoutManagementSection::setModel(LayoutManagementSectionModel model) {
    model_ = std::make_shared<const LayoutManagementSectionModel>(std::move(model));
    rebuild(std::exchange(animatesNextModel_, false));
}

void LayoutManagementSection::toggleExpanded(const Uuid& sectionID, bool animated) {
    if (!expandedOtherProfiles_.erase(sectionID))
        expandedOtherProfiles_.insert(sectionID);
    rebuild(animated);
}

LayoutRowView* LayoutManagementSection::rowView(const Uuid& layoutID) const {
    auto found = rowViews_.find(layoutID);
    return found == rowViews_.end() ? nullptr : found->second;
}

void LayoutManagementSection::rebuild(bool animated) {
    previousRowViews_ = std::exchange(rowViews_, {});
    const auto& sections = model_->sections();
    emptyLabel_->setVisible(sections.empty());
    cards_->setVisible(!sections.empty());

    std::vector<LayoutSectionCard*> cards;
    bool rowsMoved = false;
    // Only the first current section is shown; a second one is not shown anywhere.
    auto current =
        std::find_if(sections.begin(), sections.end(), [](const Section& s) { return s.isCurrentProfile; });
    if (current != sections.end()) {
        if (!currentCard_)
            currentCard_ = new LayoutSectionCard(true, nullptr, cards_);
        currentCard_->setSection(*current, true);
        rowsMoved |= currentCard_->setRows(takeRowViews(*current, false), animated);
        cards.push_back(currentCard_);
    } else if (currentCard_) {
        discard(std::exchange(currentCard_, nullptr), animated);
    }

    std::map<Uuid, LayoutSectionCard*> otherCards;
    for (const auto& section : sections) {
        if (section.isCurrentProfile || otherCards.contains(section.id))
            continue;
        LayoutSectionCard* card;
        if (auto found = otherCards_.find(section.id); found != otherCards_.end()) {
            card = found->second;
            otherCards_.erase(found);
        } else {
            Uuid id = section.id;
            card = new LayoutSectionCard(
                false, [this, id] { toggleExpanded(id, true); }, cards_);
        }
        bool open = expandedOtherProfiles_.contains(section.id);
        card->setSection(section, open);
        rowsMoved |=
            card->setRows(open ? takeRowViews(section, true) : std::vector<LayoutRowView*>{}, animated);
        otherCards.emplace(section.id, card);
        cards.push_back(card);
    }
    // The cards and views left over may be running the rename or delete that caused this redraw.
    for (auto& [id, card] : otherCards_)
        discard(card, animated);
    otherCards_ = std::move(otherCards);
    for (auto& [id, view] : previousRowViews_)
        settingsText::discard(view);
    previousRowViews_.clear();
    arrange(cards, rowsMoved);
}

void LayoutManagementSection::discard(LayoutSectionCard* card, bool animated) {
    if (animated)
        RevealBox::collapseAway(*cardsLayout_, *card);
    settingsText::discard(card);
}

void LayoutManagementSection::arrange(const std::vector<LayoutSectionCard*>& cards, bool rowsMoved) {
    if (RevealBox::arrange(*cardsLayout_, std::vector<QWidget*>(cards.begin(), cards.end()))) {
        for (LayoutSectionCard* card : cards) {
            // Stacking order is display order, so the block's children list the cards as shown.
            card->raise();
            card->show();
        }
    } else if (!rowsMoved) {
        return;
    }
    // Kept and new widgets otherwise tab in the order they were created. Only the links not yet in
    // place are set: each setTabOrder walks the window's whole focus chain, which at hundreds of
    // rows costs more than building them.
    std::vector<QWidget*> chain;
    for (LayoutSectionCard* card : cards)
        for (QWidget* widget : card->focusChain())
            chain.push_back(widget);
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (nextTabStop(*chain[i - 1]) != chain[i])
            QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget* LayoutManagementSection::nextTabStop(QWidget& widget) {
    for (QWidget* next = widget.nextInFocusChain(); next && next != &widget; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->window() == widget.window())
            return next;
    return nullptr;
}

std::vector<LayoutRowView*> LayoutManagementSection::takeRowViews(const Section& section,
                                                                  bool showsProfileBadge) {
    std::vector<LayoutRowView*> views;
    views.reserve(section.rows.size());
    for (const auto& row : section.rows)
        views.push_back(takeRowView(row, showsProfileBadge));
    return views;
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
                if (!model->deleteLayout(id))
                    return false;
                // The pane redraws on the loop's next turn; that redraw shows the delete animated.
                animatesNextModel_ = true;
                QTimer::singleShot(0, this, [this] { animatesNextModel_ = false; });
                return true;
            },
            rowMeasures_);
    }
    rowViews_[row.id] = view;
    return view;
}

} // namespace virelo
