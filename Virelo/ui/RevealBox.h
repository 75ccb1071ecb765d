#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <vector>

class QBoxLayout;

namespace virelo {

// Shows its content at the content's own height, cut off below a fraction of it: 0 shows nothing,
// 1 all of it. Content that opens or closes grows in or shrinks away by animating the fraction,
// without squeezing what it holds.
class RevealBox : public QWidget {
public:
    // The duration of every expanding and collapsing in the settings window, eased in and out.
    static constexpr int durationMs = 180;

    explicit RevealBox(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    qreal revealed() const { return revealed_; }
    void setRevealed(qreal fraction); // stops a running animation
    // From the fraction shown now to `to`; `done` runs once it gets there, not when stopped.
    void animateTo(qreal to, std::function<void()> done = {});
    bool isAnimating() const { return animation_ != nullptr; }

    // Puts a picture of `widget` in its place in `layout` and shrinks it away, then deletes it; the
    // caller takes the widget itself out. Nothing happens to a widget not shown (null).
    static RevealBox* collapseAway(QBoxLayout& layout, QWidget& widget);
    // Makes `widgets`, in this order, the layout's items, leaving pictures still shrinking away
    // where they are. Nothing changes when the layout holds exactly these already.
    static bool arrange(QBoxLayout& layout, const std::vector<QWidget*>& widgets);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int contentHeight(int width) const;
    void placeContent();

    QWidget* content_;
    qreal revealed_ = 1;
    QPointer<QVariantAnimation> animation_;
};

} // namespace virelo
