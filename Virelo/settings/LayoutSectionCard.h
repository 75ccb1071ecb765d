#pragma once

#include "Virelo/settings/LayoutManagementSectionModel.h"
#include "Virelo/ui/Card.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace virelo::settingsText {
class ElidedLabel;
}
class QVBoxLayout;

namespace virelo {

class LayoutRowView;
class RevealBox;

// One card of the saved-layouts block: the current setup's, always open with the accent border, or
// another setup's, whose header opens and closes it. A redraw updates the card in place and touches
// only what changed, so an unchanged card is neither laid out nor painted again.
class LayoutSectionCard : public Card {
public:
    using Section = LayoutManagementSectionModel::Section;

    // `onHeaderClicked` is used by other-setup cards only.
    LayoutSectionCard(bool isCurrent, std::function<void()> onHeaderClicked, QWidget* parent);

    void setSection(const Section& section, bool open);
    // The row views in display order; views no longer listed are taken out, not deleted. True when
    // the rows shown changed. Animated, the rows of an opening card grow in, those of a closing one
    // and rows taken out shrink away.
    bool setRows(const std::vector<LayoutRowView*>& rows, bool animated);

    // The focusable widgets in display order, for the block's tab chain.
    std::vector<QWidget*> focusChain() const;

private:
    struct Chevron {
        QPixmap picture;
        int extent;
        QColor colour;
        qreal ratio;
    };

    std::optional<bool> open_; // none until the first setSection has drawn the chevron
    Chevron chevrons_[2];      // closed, open
    settingsText::ElidedLabel* title_;
    QLabel* subtitle_;
    QLabel* chevron_ = nullptr;
    QAbstractButton* header_ = nullptr;
    QVBoxLayout* column_;
    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    RevealBox* reveal_ = nullptr; // other-setup cards: what opens and closes
    QPointer<RevealBox> closing_; // the picture of the rows while they shrink away
    std::vector<LayoutRowView*> rows_;
};

} // namespace virelo
