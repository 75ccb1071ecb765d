#pragma once

#include <QPixmap>

class QRect;
class QWidget;

namespace virelo {

// What the widget shows now, on a transparent ground, at the screen's pixel density: a picture that
// can stand in for it while it changes or goes.
QPixmap widgetPicture(QWidget& widget);
// The same of one area of the widget.
QPixmap widgetPicture(QWidget& widget, const QRect& area);

} // namespace virelo
