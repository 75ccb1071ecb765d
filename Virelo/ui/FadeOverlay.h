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

private:
    explicit FadeOverlay(QWidget& widget);
};

} // namespace virelo
