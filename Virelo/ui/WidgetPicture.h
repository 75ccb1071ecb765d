#pragma once

#include <QPixmap>

class QWidget;

namespace virelo {

// What the widget shows now, on a transparent ground, at the screen's pixel density: a picture that
// can stand in for it while it changes or goes.
QPixmap widgetPicture(QWidget& widget);

} // namespace virelo
