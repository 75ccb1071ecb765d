#include "Virelo/settings/LayoutRowMeasures.h"

#include "Virelo/ui/Badge.h"

#include <QPushButton>

namespace virelo {

LayoutRowMeasures::LayoutRowMeasures() : badges_(Badge::textFont()) {}

QSize LayoutRowMeasures::buttonSizeHint(const QPushButton& button, const std::function<QSize()>& measure) {
    for (const ButtonHint& hint : buttons_)
        if (hint.text == button.text() && hint.style == button.style() &&
            hint.autoDefault == button.autoDefault() && hint.isDefault == button.isDefault() &&
            hint.font == button.font())
            return hint.size;
    const QSize size = measure();
    buttons_.push_back(
        {button.text(), button.font(), button.style(), button.autoDefault(), button.isDefault(), size});
    return size;
}

} // namespace virelo
