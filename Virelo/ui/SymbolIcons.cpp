#include "Virelo/ui/SymbolIcons.h"

#include <QFile>

namespace virelo {

namespace {
SymbolIconEntry entry(const char* symbolName, const char* themeIconName) {
    QString name = QString::fromLatin1(symbolName);
    return {name, QString::fromLatin1(themeIconName), QStringLiteral(":/virelo/assets/%1.svg").arg(name)};
}
} // namespace

const QList<SymbolIconEntry>& symbolIconTable() {
    static const QList<SymbolIconEntry> table{
        entry("MenuBarGlyph", ""),
        entry("GridSymbol", ""),
        entry("app.badge", "application-x-executable"),
        entry("bolt.badge.clock", "appointment-soon"),
        entry("checkmark.circle.fill", "emblem-default"),
        entry("chevron.down", "go-down"),
        entry("chevron.right", "go-next"),
        entry("exclamationmark.triangle.fill", "dialog-warning"),
        entry("info.circle.fill", "dialog-information"),
        entry("keyboard", "input-keyboard"),
        entry("minus.circle.fill", "list-remove"),
        entry("rectangle.3.group", "view-grid"),
        entry("sparkles", "starred"),
        entry("wrench.and.screwdriver", "preferences-system"),
        entry("xmark.circle", "dialog-error"),
        entry("xmark.circle.fill", "edit-clear"),
    };
    return table;
}

QIcon symbolIcon(QStringView symbolName) {
    for (const auto& symbol : symbolIconTable()) {
        if (symbol.symbolName != symbolName)
            continue;
        QIcon fallback(symbol.fallbackPath);
        if (symbol.themeIconName.isEmpty())
            return fallback;
        return QIcon::fromTheme(symbol.themeIconName, fallback);
    }
    return {};
}

} // namespace virelo
