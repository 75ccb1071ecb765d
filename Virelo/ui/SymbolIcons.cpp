#include "Virelo/ui/SymbolIcons.h"

#include <QFile>
#include <QPainter>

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

QPixmap tintedSymbol(QStringView symbolName, QSize size, const QColor& colour, qreal devicePixelRatio) {
    QIcon icon = symbolIcon(symbolName);
    if (icon.isNull())
        return {};
    QPixmap pixmap = icon.pixmap(size, devicePixelRatio);
    // The drawing's shape, filled with the colour.
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

QIcon tintedSymbolIcon(QStringView symbolName, const QColor& colour, QSize size) {
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = tintedSymbol(symbolName, size, colour, ratio);
        if (!pixmap.isNull())
            result.addPixmap(pixmap);
    }
    return result;
}

} // namespace virelo
