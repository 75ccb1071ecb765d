#pragma once

#include <QLayoutItem>
#include <QString>
#include <optional>

class QPainter;
class QStyleOption;

namespace virelo {

class TextMeasures;

// One fact about a saved layout under its name: its setup, kind, window count, "Auto", "Shortcut".
// An item of the row's badge line, which draws it: a widget for each badge cost more than the rest
// of the row.
class LayoutBadge : public QLayoutItem {
public:
    // A text wider than `widthLimit` is cut at the end; the tool tip then gives it whole.
    LayoutBadge(const QString& text, TextMeasures& measures, std::optional<int> widthLimit = {});

    const QString& shownText() const { return shownText_; }
    const QString& toolTip() const { return toolTip_; }
    void paint(QPainter& painter, const QStyleOption& option) const;

    QSize sizeHint() const override { return size_; }
    QSize minimumSize() const override { return size_; }
    QSize maximumSize() const override { return size_; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect& rect) override { geometry_ = rect; }
    QRect geometry() const override { return geometry_; }

private:
    QString shownText_;
    QString toolTip_;
    QSize size_;
    QRect geometry_;
};

} // namespace virelo
