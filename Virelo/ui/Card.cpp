#include "Virelo/ui/Card.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace virelo {

Card::Card(qreal cornerRadius, QWidget* parent) : QFrame(parent), cornerRadius_(cornerRadius) {
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(16, 16, 16, 16);
}

void Card::setCornerRadius(qreal radius) {
    cornerRadius_ = radius;
    update();
}

void Card::setBorder(const QColor& colour, qreal width) {
    borderColour_ = colour;
    borderWidth_ = width;
    update();
}

bool Card::event(QEvent* event) {
    // QFrame recomputes the margins from its frame on polish and reparenting, and drops them to zero
    // while the widget is still smaller than its padding; the padding set here must stay.
    auto type = event->type();
    if (type != QEvent::Polish && type != QEvent::ParentChange && type != QEvent::StyleChange)
        return QFrame::event(event);
    QMargins padding = contentsMargins();
    bool handled = QFrame::event(event);
    if (contentsMargins() != padding)
        setContentsMargins(padding);
    return handled;
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the border so the stroke stays inside the widget.
    qreal inset = borderWidth_ > 0 ? borderWidth_ / 2 : 0;
    QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(area, cornerRadius_, cornerRadius_);
    painter.fillPath(path, palette().color(QPalette::Base));
    if (borderWidth_ > 0 && borderColour_.isValid()) {
        painter.setPen(QPen(borderColour_, borderWidth_));
        painter.drawPath(path);
    }
}

} // namespace virelo
