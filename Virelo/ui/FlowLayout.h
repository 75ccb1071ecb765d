#pragma once

#include <QLayout>
#include <QList>
#include <optional>

namespace virelo {

// Places its items left to right at their size hints and starts a new line when the next item would
// pass the right edge. spacing is both the gap between neighbours on a line and between lines. Lines
// are flush left, items top-aligned; an item wider than the width stands alone on its line and passes
// the edge rather than being shrunk. Hidden widgets take no place. No contents margins by default.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The size the items take within a width limit (none: a single line), margins excluded: the right
    // edge of the widest line, without trailing spacing, by the bottom of the last line.
    QSize sizeThatFits(std::optional<int> widthLimit) const;

    int spacing() const override { return spacing_; }
    void setSpacing(int spacing) override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> items_;
    int spacing_;
};

} // namespace virelo
