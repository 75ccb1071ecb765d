#pragma once

#include <QColor>

class QPushButton;

namespace virelo {

// The filled look of a view's main action: the tint (the accent when invalid) behind light text.
void makeProminent(QPushButton& button, const QColor& tint = QColor());

} // namespace virelo
