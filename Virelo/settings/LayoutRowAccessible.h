#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace virelo {

// The accessible form of a layout row: its widgets, and a static text for each text it draws
// itself (the name before the widgets, the badges after them), as labels of their own would be.
// An accessibility factory: null for anything but a row.
QAccessibleInterface* layoutRowAccessible(const QString& key, QObject* object);

} // namespace virelo
