#include "Virelo/ui/WidgetPicture.h"

#include <QWidget>

namespace virelo {

QPixmap widgetPicture(QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    QPixmap picture(widget.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Without the window background: the picture lies over a card, not the window.
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

} // namespace virelo
