#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace virelo {

// One symbol the views name: the icon theme's name for it and our own drawing of it.
struct SymbolIconEntry {
    QString symbolName;
    // Empty for our own images, which no theme has.
    QString themeIconName;
    // A Qt resource path.
    QString fallbackPath;
};

// Every symbol the program shows, in one table.
const QList<SymbolIconEntry>& symbolIconTable();

// The theme's icon for the symbol, else our drawing of it; a null icon for a name not in the table.
// "MenuBarGlyph" is the tray icon, drawn in black on transparent for use as a mask.
QIcon symbolIcon(QStringView symbolName);

// The symbol drawn in one colour, as a text-coloured glyph; a null pixmap for an unknown name.
QPixmap tintedSymbol(QStringView symbolName, QSize size, const QColor& colour, qreal devicePixelRatio = 1);
// The same as an icon, drawn for ordinary and double-density screens.
QIcon tintedSymbolIcon(QStringView symbolName, const QColor& colour, QSize size = {16, 16});

} // namespace virelo
