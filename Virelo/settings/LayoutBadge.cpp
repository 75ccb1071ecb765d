#include "Virelo/settings/LayoutBadge.h"

namespace virelo {

LayoutBadge::LayoutBadge(const QString& text, QWidget* parent) : Badge(text, parent) {
    setObjectName(QStringLiteral("layoutBadge"));
}

} // namespace virelo
