#pragma once

#include <QColor>
#include <QFrame>

namespace virelo {

// A rounded rectangle on the palette's Base colour holding a settings card's content. Content is padded
// 16 on every side unless changed with setContentsMargins.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(qreal cornerRadius = 14, QWidget* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    // A border of width 0 (the default) draws none.
    void setBorder(const QColor& colour, qreal width);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
    QColor borderColour_;
    qreal borderWidth_ = 0;
};

} // namespace virelo
