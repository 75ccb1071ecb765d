#pragma once

#include "Virelo/foundation/Uuid.h"
#include "Virelo/settings/LayoutManagementSectionModel.h"

#include <QWidget>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace virelo {

class LayoutRowView;
class LayoutSectionCard;
class LayoutRowMeasures;

// The "Saved Layouts" block: the current setup's layouts in an open card with the accent border,
// every other setup in a card that opens and closes with a click on its header. Which other cards
// are open is this block's own state and outlives the models it is given; a block built anew starts
// with every other card closed.
class LayoutManagementSection : public QWidget {
public:
    explicit LayoutManagementSection(LayoutManagementSectionModel model, QWidget* parent = nullptr);

    // A redraw with the model built from the reloaded profile list. Row views of layouts still
    // shown are kept, with their rename and confirmation state.
    void setModel(LayoutManagementSectionModel model);
    const LayoutManagementSectionModel& model() const { return *model_; }

    // Never pruned: a section that disappears and comes back opens again.
    const std::set<Uuid>& expandedOtherProfiles() const { return expandedOtherProfiles_; }
    // The header's click animates the change.
    void toggleExpanded(const Uuid& sectionID, bool animated = false);

    // The view of a layout shown now, else null.
    LayoutRowView* rowView(const Uuid& layoutID) const;

private:
    using Section = LayoutManagementSectionModel::Section;
    using Row = LayoutManagementSectionModel::Row;

    // Brings the cards in line with the model, keeping every card and row view still shown.
    void rebuild(bool animated);
    void discard(LayoutSectionCard* card, bool animated);
    std::vector<LayoutRowView*> takeRowViews(const Section& section, bool showsProfileBadge);
    LayoutRowView* takeRowView(const Row& row, bool showsProfileBadge);
    void arrange(const std::vector<LayoutSectionCard*>& cards, bool rowsMoved);
    // The next widget that Tab reaches from `widget` in its window as the focus chain stands.
    static QWidget* nextTabStop(QWidget& widget);

    // Shared with the row callbacks in flight, so a redraw during a rename or delete cannot free
    // the model that runs it.
    std::shared_ptr<const LayoutManagementSectionModel> model_;
    std::set<Uuid> expandedOtherProfiles_;
    bool animatesNextModel_ = false; // set by a delete until the loop's next turn
    std::map<Uuid, LayoutRowView*> rowViews_;
    std::shared_ptr<LayoutRowMeasures> rowMeasures_;
    std::map<Uuid, LayoutRowView*> previousRowViews_; // during a rebuild only
    LayoutSectionCard* currentCard_ = nullptr;
    std::map<Uuid, LayoutSectionCard*> otherCards_;
    QLabel* emptyLabel_;
    QWidget* cards_;
    QVBoxLayout* cardsLayout_;
};

} // namespace virelo
