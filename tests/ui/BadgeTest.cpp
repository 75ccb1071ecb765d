#include "Virelo/ui/Badge.h"

#include "Virelo/ui/Card.h"
#include "Virelo/ui/Style.h"
#include "tests/support/ui/Snapshot.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <gtest/gtest.h>

using namespace virelo;

TEST(Badge, IsItsCaptionTextPaddedEightAcrossAndFourUpAndDown) {
    Badge badge("3 windows");
    QFontMetrics metrics(style::font(FontRole::caption, QFont::Medium));
    QSize text = metrics.size(Qt::TextSingleLine, "3 windows");
    EXPECT_EQ(badge.sizeHint(), QSize(text.width() + 16, text.height() + 8));
    EXPECT_EQ(badge.font().weight(), QFont::Medium);
    EXPECT_EQ(badge.palette().color(QPalette::WindowText), style::secondary());
}

TEST(Badge, ASymbolLeadsTheTextAndAnUnknownOneShowsNothing) {
    Badge plain("Auto");
    Badge withSymbol("Auto");
    withSymbol.setSymbol(u"bolt.badge.clock");
    EXPECT_EQ(withSymbol.symbol(), "bolt.badge.clock");
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width());
    withSymbol.setSymbol(u"no.such.symbol");
    EXPECT_EQ(withSymbol.symbol(), "");
    EXPECT_EQ(withSymbol.sizeHint(), plain.sizeHint());
}

TEST(Badge, ATintColoursTheTextUntilCleared) {
    Badge badge("Shortcut");
    badge.setTint(style::orange());
    EXPECT_EQ(badge.palette().color(QPalette::WindowText), style::orange());
    badge.setTint(QColor());
    EXPECT_EQ(badge.palette().color(QPalette::WindowText), style::secondary());

    // On a card, as in the settings window, where the capsule stands out.
    Card row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(row.contentsMargins());
    layout->addWidget(new Badge("App-Specific"));
    auto* tinted = new Badge("Auto");
    tinted->setSymbol(u"bolt.badge.clock");
    tinted->setTint(style::accent());
    layout->addWidget(tinted);
    virelo::testing::saveSnapshot(row, "Badges");
}

// Badges carry names the user typed; a label reads markup in text that looks like it.
TEST(Badge, DrawsItsTextAsItIsNotAsMarkup) {
    Badge badge("<font color=\"#ff0000\">Desk</font>");
    badge.resize(badge.sizeHint());
    const QImage drawn = badge.grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
        }
    EXPECT_EQ(red, 0);
}
