#pragma once

#include "Virelo/ui/Badge.h"

namespace virelo {

// One fact about a saved layout under its name: its setup, kind, window count, "Auto", "Shortcut".
class LayoutBadge : public Badge {
    Q_OBJECT
public:
    explicit LayoutBadge(const QString& text, QWidget* parent = nullptr);
};

} // namespace virelo
