#include "Virelo/ui/RevealBox.h"

#include "Virelo/ui/WidgetPicture.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QVariantAnimation>
#include <QWidgetItem>
#include <cmath>

namespace virelo {

namespace {

const QString snapshotName = QStringLiteral("collapsingSnapshot");

// A picture shrinking away in a box layout. The layout counts it as empty, which only means it puts
// no spacing beside it; the item still takes the picture's height and places it.
class PictureItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    bool isEmpty() const override { return true; }
    QSize sizeHint() const override { return {0, widget()->sizeHint().height()}; }
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override { return {QWIDGETSIZE_MAX, sizeHint().height()}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return false; }
    void setGeometry(const QRect& rect) override { widget()->setGeometry(rect); }
    QRect geometry() const override { return widget()->geometry(); }
};

} // namespace

RevealBox::RevealBox(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    content_->setParent(this);
    content_->show();
}

void RevealBox::setRevealed(qreal fraction) {
    delete animation_;
    fraction = std::clamp<qreal>(fraction, 0, 1);
    if (fraction == revealed_)
        return;
    revealed_ = fraction;
    updateGeometry();
}

void RevealBox::animateTo(qreal to, std::function<void()> done) {
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(revealed_);
    animation->setEndValue(std::clamp<qreal>(to, 0, 1));
    delete animation_;
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        revealed_ = value.toReal();
        updateGeometry();
    });
    connect(animation, &QVariantAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

RevealBox* RevealBox::collapseAway(QBoxLayout& layout, QWidget& widget) {
    int index = layout.indexOf(&widget);
    if (index < 0 || !widget.isVisible() || widget.height() <= 0)
        return nullptr;
    // The picture takes no spacing of its own but starts as tall as the widget and the spacing that
    // parted it from its neighbours, so the gap closes smoothly to the one spacing left between them.
    bool hasNeighbours = false;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        hasNeighbours = hasNeighbours || (item->widget() != &widget && !item->isEmpty());
    }
    auto* picture = new QLabel;
    picture->setPixmap(widgetPicture(widget));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setFixedHeight(widget.height() + (hasNeighbours ? std::max(layout.spacing(), 0) : 0));
    auto* box = new RevealBox(picture, layout.parentWidget());
    box->setObjectName(snapshotName);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout.insertItem(index, new PictureItem(box));
    box->show();
    box->animateTo(0, [box] { box->deleteLater(); });
    return box;
}

bool RevealBox::arrange(QBoxLayout& layout, const std::vector<QWidget*>& widgets) {
    std::vector<QWidget*> shown;
    std::vector<std::pair<int, QLayoutItem*>> pictures;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (dynamic_cast<PictureItem*>(item))
            pictures.emplace_back(i, item);
        else
            shown.push_back(item->widget());
    }
    if (shown == widgets)
        return false;
    while (QLayoutItem* item = layout.takeAt(0))
        if (!dynamic_cast<PictureItem*>(item))
            delete item;
    for (QWidget* widget : widgets)
        layout.addWidget(widget);
    for (auto [index, item] : pictures)
        layout.insertItem(std::min(index, layout.count()), item);
    return true;
}

int RevealBox::contentHeight(int width) const {
    if (content_->hasHeightForWidth())
        return content_->heightForWidth(width);
    return content_->sizeHint().height();
}

QSize RevealBox::sizeHint() const {
    QSize hint = content_->sizeHint();
    return {hint.width(), static_cast<int>(std::lround(contentHeight(hint.width()) * revealed_))};
}

QSize RevealBox::minimumSizeHint() const {
    return {content_->minimumSizeHint().width(), 0};
}

int RevealBox::heightForWidth(int width) const {
    return static_cast<int>(std::lround(contentHeight(width) * revealed_));
}

bool RevealBox::event(QEvent* event) {
    // The content's size changed: the box's does too.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeContent();
    }
    return QWidget::event(event);
}

void RevealBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

void RevealBox::placeContent() {
    content_->setGeometry(0, 0, width(), contentHeight(width()));
}

} // namespace virelo
