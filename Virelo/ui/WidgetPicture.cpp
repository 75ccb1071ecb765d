#include "Virelo/ui/WidgetPicture.h"

#include <QRect>
#include <QWidget>

namespace virelo {

QPixmap widgetPicture(QWidget& widget) {
    return widgetPicture(widget, widget.rect());
}

QPixmap widgetPicture(QWidget& widget, const QRect& area) {
    const qreal ratio = widget.devicePixelRatioF();
    QPixmap picture(area.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Without the window background: the picture lies over a card, not the window.
    widget.render(&picture, QPoint(), QRegion(area), QWidget::DrawChildren);
    return picture;
}

} // namespace virelo
