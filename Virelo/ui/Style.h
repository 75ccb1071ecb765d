#pragma once

#include <QColor>
#include <QFont>

class QPainter;
class QPalette;
class QRect;
class QString;
class QStyle;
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

// Draws one line of plain text as a label of that size draws it: at the left, centred from top to
// bottom, in the direction of the text, in the palette's WindowText colour.
void drawLabelText(QPainter& painter, const QRect& rect, const QString& text, const QPalette& palette,
                   bool enabled, const QStyle& style);

} // namespace style
} // namespace virelo
