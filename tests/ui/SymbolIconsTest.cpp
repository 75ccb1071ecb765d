#include "Virelo/ui/SymbolIcons.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

using namespace virelo;

TEST(SymbolIcons, EverySymbolHasADrawingOfOurOwnThatRenders) {
    for (const auto& symbol : symbolIconTable()) {
        SCOPED_TRACE(symbol.symbolName.toStdString());
        QSvgRenderer renderer(symbol.fallbackPath);
        ASSERT_TRUE(renderer.isValid());
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(inked, 20);
        EXPECT_FALSE(symbolIcon(symbol.symbolName).pixmap(18, 18).isNull());
    }
}

TEST(SymbolIcons, KnowsEverySymbolTheViewsNameAndNothingElse) {
    for (const char* name :
         {"MenuBarGlyph", "GridSymbol", "app.badge", "bolt.badge.clock", "checkmark.circle.fill",
          "chevron.down", "chevron.right", "exclamationmark.triangle.fill", "info.circle.fill", "keyboard",
          "minus.circle.fill", "rectangle.3.group", "sparkles", "wrench.and.screwdriver", "xmark.circle",
          "xmark.circle.fill"})
        EXPECT_FALSE(symbolIcon(QString::fromLatin1(name)).isNull()) << name;
    EXPECT_TRUE(symbolIcon(u"chevron.up").isNull());
    EXPECT_TRUE(symbolIcon(u"").isNull());
}
