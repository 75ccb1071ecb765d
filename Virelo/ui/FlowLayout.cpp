#include "Virelo/ui/FlowLayout.h"

#include <QWidget>
#include <algorithm>
#include <limits>

namespace virelo {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacing(int spacing) {
    spacing_ = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

QSize FlowLayout::sizeThatFits(std::optional<int> widthLimit) const {
    // 64-bit sums: the limit without a width is the largest int.
    const qint64 limit = widthLimit ? *widthLimit : std::numeric_limits<int>::max();
    qint64 x = 0, y = 0, lineHeight = 0, width = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        if (x > 0 && x + size.width() > limit) {
            y += lineHeight + spacing_;
            x = 0;
            lineHeight = 0;
        }
        width = std::max(width, x + size.width());
        lineHeight = std::max<qint64>(lineHeight, size.height());
        x += size.width() + spacing_;
    }
    return {static_cast<int>(width), static_cast<int>(y + lineHeight)};
}

int FlowLayout::heightForWidth(int width) const {
    QMargins margins = contentsMargins();
    return sizeThatFits(width - margins.left() - margins.right()).height() + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const {
    QMargins margins = contentsMargins();
    return sizeThatFits(std::nullopt).grownBy(margins);
}

QSize FlowLayout::minimumSize() const {
    // The widest item, since an item is never shrunk; the height follows from heightForWidth.
    QSize size;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(QSize(item->sizeHint().width(), 0));
    return size.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    QRect bounds = rect.marginsRemoved(contentsMargins());
    // right() of a QRect is one short of the edge.
    const qint64 minX = bounds.x(), maxX = qint64(bounds.x()) + bounds.width();
    qint64 x = minX, y = bounds.y(), lineHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        if (x > minX && x + size.width() > maxX) {
            x = minX;
            y += lineHeight + spacing_;
            lineHeight = 0;
        }
        item->setGeometry(QRect(QPoint(static_cast<int>(x), static_cast<int>(y)), size));
        x += size.width() + spacing_;
        lineHeight = std::max<qint64>(lineHeight, size.height());
    }
}

} // namespace virelo
