#include "Virelo/settings/ProminentButton.h"

#include "Virelo/ui/Style.h"

#include <QPalette>
#include <QPushButton>

namespace virelo {

void makeProminent(QPushButton& button, const QColor& tint) {
    QColor fill = tint.isValid() ? tint : style::accent();
    QPalette palette = button.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, fill);
        palette.setColor(group, QPalette::ButtonText, QColor(Qt::white));
    }
    // A disabled main action looks like any disabled button.
    palette.setColor(QPalette::Disabled, QPalette::Button,
                     QPalette().color(QPalette::Disabled, QPalette::Button));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     QPalette().color(QPalette::Disabled, QPalette::ButtonText));
    button.setPalette(palette);
}

} // namespace virelo
