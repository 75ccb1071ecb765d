#include "Virelo/ui/RevealBox.h"

#include "Virelo/ui/WidgetPicture.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QVariantAnimation>
#include <cmath>

namespace virelo {

namespace {
const QString snapshotName = QStringLiteral("collapsingSnapshot");
}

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
    auto* picture = new QLabel;
    picture->setPixmap(widgetPicture(widget));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setFixedHeight(widget.height());
    picture->setMinimumWidth(0);
    auto* box = new RevealBox(picture);
    box->setObjectName(snapshotName);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout.insertWidget(index, box);
    box->animateTo(0, [box] { box->deleteLater(); });
    return box;
}

bool RevealBox::arrange(QBoxLayout& layout, const std::vector<QWidget*>& widgets) {
    std::vector<QWidget*> shown;
    std::vector<std::pair<int, QWidget*>> snapshots;
    for (int i = 0; i < layout.count(); ++i) {
        QWidget* widget = layout.itemAt(i)->widget();
        if (widget && widget->objectName() == snapshotName)
            snapshots.emplace_back(i, widget);
        else
            shown.push_back(widget);
    }
    if (shown == widgets)
        return false;
    while (QLayoutItem* item = layout.takeAt(0))
        delete item;
    for (QWidget* widget : widgets)
        layout.addWidget(widget);
    for (auto [index, snapshot] : snapshots)
        layout.insertWidget(std::min(index, layout.count()), snapshot);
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
