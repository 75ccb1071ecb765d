#include "Virelo/ui/Style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace virelo::style {

namespace {
// Sizes in points of each role against a body text of 13.
double relativeSize(FontRole role) {
    switch (role) {
    case FontRole::largeTitle:
        return 26.0 / 13;
    case FontRole::title3:
        return 15.0 / 13;
    case FontRole::headline:
    case FontRole::body:
        return 1.0;
    case FontRole::subheadline:
        return 11.0 / 13;
    case FontRole::callout:
        return 12.0 / 13;
    case FontRole::caption:
        return 10.0 / 13;
    }
    return 1.0;
}
} // namespace

QFont font(FontRole role, QFont::Weight weight) {
    QFont result = QApplication::font();
    double factor = relativeSize(role);
    if (result.pointSizeF() > 0)
        result.setPointSizeF(result.pointSizeF() * factor);
    else if (result.pixelSize() > 0)
        result.setPixelSize(qRound(result.pixelSize() * factor));
    if (role == FontRole::headline && weight < QFont::DemiBold)
        weight = QFont::DemiBold;
    result.setWeight(weight);
    return result;
}

QColor secondary() {
    return QApplication::palette().color(QPalette::PlaceholderText);
}

QColor accent() {
    return QApplication::palette().color(QPalette::Highlight);
}

QColor orange() {
    return QColor(0xE8, 0x85, 0x0C);
}

QColor red() {
    return QColor(0xD9, 0x30, 0x25);
}

void setSecondary(QWidget& widget) {
    setTint(widget, secondary());
}

void setTint(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, colour);
    widget.setPalette(palette);
}

void drawLabelText(QPainter& painter, const QRect& rect, const QString& text, const QPalette& palette,
                   bool enabled, const QStyle& style) {
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignVCenter)) |
                      Qt::TextExpandTabs |
                      (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style.drawItemText(&painter, rect, flags, palette, enabled, text, QPalette::WindowText);
}

} // namespace virelo::style
