#include "Virelo/settings/LayoutBadge.h"

#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/Badge.h"
#include "Virelo/ui/TextMeasures.h"

namespace virelo {

LayoutBadge::LayoutBadge(const QString& text, TextMeasures& measures, std::optional<int> widthLimit)
    : shownText_(widthLimit ? measures.elided(text, *widthLimit) : text),
      toolTip_(shownText_ != text ? settingsText::plainToolTip(text) : QString()),
      size_(Badge::sizeForText(measures.size(shownText_))) {}

void LayoutBadge::paint(QPainter& painter, const QStyleOption& option) const {
    Badge::paint(painter, geometry_, shownText_, option);
}

} // namespace virelo
