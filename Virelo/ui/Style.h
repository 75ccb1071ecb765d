#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace virelo {

// Text styles of the settings window, sized relative to the application font (body).
enum class FontRole { largeTitle, title3, headline, subheadline, body, callout, caption };

namespace style {

// The application font scaled for the role. headline is at least semibold whatever weight is asked.
QFont font(FontRole role, QFont::Weight weight = QFont::Normal);

// Secondary text: the palette's placeholder text colour.
QColor secondary();
// The palette's highlight colour.
QColor accent();
QColor orange();
QColor red();

// Gives the widget's text (labels, buttons, fields) the secondary colour.
void setSecondary(QWidget& widget);
// Gives the widget's text and icons drawn from its palette the colour.
void setTint(QWidget& widget, const QColor& colour);

} // namespace style
} // namespace virelo
