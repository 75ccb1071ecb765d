#include "Virelo/ui/Badge.h"

#include "Virelo/ui/Style.h"
#include "Virelo/ui/SymbolIcons.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

namespace virelo {

namespace {
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;
constexpr int symbolGap = 4;
} // namespace

Badge::Badge(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A badge can hold a setup's name as typed.
    setTextFormat(Qt::PlainText);
    setFont(textFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateLook();
}

void Badge::setSymbol(QStringView symbolName) {
    symbolName_ = symbolIcon(symbolName).isNull() ? QString() : symbolName.toString();
    updateLook();
}

void Badge::setTint(const QColor& colour) {
    tint_ = colour;
    updateLook();
}

int Badge::symbolExtent() const {
    return symbolName_.isEmpty() ? 0 : fontMetrics().height();
}

void Badge::updateLook() {
    style::setTint(*this, tint_.isValid() ? tint_ : style::secondary());
    int lead = symbolName_.isEmpty() ? 0 : symbolExtent() + symbolGap;
    setContentsMargins(horizontalPadding + lead, verticalPadding, horizontalPadding, verticalPadding);
    updateGeometry();
    update();
}

QSize Badge::sizeHint() const {
    if (!measured_ || measuredText_ != this->text()) {
        measuredText_ = this->text();
        measuredSize_ = fontMetrics().size(Qt::TextSingleLine, measuredText_);
        measured_ = true;
    }
    const QSize text = measuredSize_;
    QMargins margins = contentsMargins();
    return {text.width() + margins.left() + margins.right(),
            text.height() + margins.top() + margins.bottom()};
}

void Badge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measured_ = false;
    // Keeps the secondary colour in step with a palette change of the application.
    if (event->type() == QEvent::ApplicationPaletteChange && !tint_.isValid())
        updateLook();
    QLabel::changeEvent(event);
}

QFont Badge::textFont() {
    return style::font(FontRole::caption, QFont::Medium);
}

QSize Badge::sizeForText(QSize textSize) {
    return textSize.grownBy({horizontalPadding, verticalPadding, horizontalPadding, verticalPadding});
}

void Badge::paintCapsule(QPainter& painter, const QRect& rect, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    qreal radius = rect.height() / 2.0;
    capsule.addRoundedRect(QRectF(rect), radius, radius);
    painter.fillPath(capsule, colour);
    painter.restore();
}

void Badge::paint(QPainter& painter, const QRect& rect, const QString& text, const QStyleOption& option) {
    paintCapsule(painter, rect, option.palette.color(QPalette::Window));
    QPalette palette = option.palette;
    palette.setColor(palette.currentColorGroup(), QPalette::WindowText, style::secondary());
    const QStyle* style = option.styleObject && option.styleObject->isWidgetType()
                              ? static_cast<QWidget*>(option.styleObject)->style()
                              : QApplication::style();
    style::drawLabelText(
        painter,
        rect.marginsRemoved({horizontalPadding, verticalPadding, horizontalPadding, verticalPadding}), text,
        palette, option.state & QStyle::State_Enabled, *style);
}

void Badge::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        paintCapsule(painter, rect(), palette().color(QPalette::Window));
        painter.setRenderHint(QPainter::Antialiasing);
        if (!symbolName_.isEmpty()) {
            int extent = symbolExtent();
            QRect area(horizontalPadding, (height() - extent) / 2, extent, extent);
            painter.drawPixmap(area,
                               tintedSymbol(symbolName_, area.size(), palette().color(QPalette::WindowText),
                                            devicePixelRatioF()));
        }
    }
    QLabel::paintEvent(event);
}

} // namespace virelo
