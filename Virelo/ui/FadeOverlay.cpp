#include "Virelo/ui/FadeOverlay.h"

#include "Virelo/ui/RevealBox.h"
#include "Virelo/ui/WidgetPicture.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace virelo {

FadeOverlay::FadeOverlay(QWidget& parent, const QPixmap& picture, const QRect& geometry) : QLabel(&parent) {
    setObjectName(QStringLiteral("fadeOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setPixmap(picture);
    setGeometry(geometry);
    auto* effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(RevealBox::durationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    raise();
    show();
}

void FadeOverlay::cover(QWidget& widget) {
    if (widget.isVisible() && widget.parentWidget() && !widget.size().isEmpty())
        new FadeOverlay(*widget.parentWidget(), widgetPicture(widget), widget.geometry());
}

void FadeOverlay::cover(QWidget& widget, const QRect& area) {
    if (widget.isVisible() && !area.isEmpty())
        new FadeOverlay(widget, widgetPicture(widget, area), area);
}

} // namespace virelo
