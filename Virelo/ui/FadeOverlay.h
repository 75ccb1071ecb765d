#pragma once

#include <QLabel>

namespace virelo {

// A picture of what a widget showed, laid over the same place and faded out, so that a change of
// the widget's content dissolves into the new one.
class FadeOverlay : public QLabel {
public:
    // Call before changing `widget`. The overlay belongs to the widget's parent, moves with it and
    // deletes itself when faded. Nothing happens to a widget not shown.
    static void cover(QWidget& widget);
    // The same over one area of a widget that draws several things itself; the overlay belongs to
    // the widget.
    static void cover(QWidget& widget, const QRect& area);

private:
    FadeOverlay(QWidget& parent, const QPixmap& picture, const QRect& geometry);
};

} // namespace virelo
