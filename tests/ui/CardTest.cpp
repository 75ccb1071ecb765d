#include "Virelo/ui/Card.h"

#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

using namespace virelo;

namespace {
QImage render(Card& card) {
    card.resize(100, 60);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image, {}, {}, QWidget::RenderFlags());
    return image;
}
} // namespace

TEST(Card, FillsARoundedRectangleWithTheBaseColourAndPadsItsContent) {
    Card card(14);
    QPalette palette = card.palette();
    palette.setColor(QPalette::Base, QColor(10, 200, 30));
    card.setPalette(palette);
    QImage image = render(card);
    EXPECT_EQ(image.pixelColor(50, 30), QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0) << "corners are cut";
    EXPECT_EQ(image.pixelColor(14, 0), QColor(10, 200, 30)) << "the edge is straight past the radius";
    EXPECT_EQ(card.contentsMargins(), QMargins(16, 16, 16, 16));
}

TEST(Card, DrawsItsBorderInsideItsBounds) {
    Card card(0);
    card.setBorder(QColor(200, 0, 0), 2);
    QImage image = render(card);
    EXPECT_EQ(image.pixelColor(0, 30), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(99, 30), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 30), card.palette().color(QPalette::Base));
}

TEST(Card, KeepsItsPaddingWhenShownOrMovedWhileStillSmall) {
    // A child widget starts at 100 by 30, less than the padding needs; QFrame then drops the margins.
    QWidget window;
    auto* padded = new Card(14, &window);
    auto* unpadded = new Card(16);
    unpadded->setContentsMargins(0, 0, 0, 0);
    unpadded->resize(10, 10);
    unpadded->setParent(&window);
    window.show();
    EXPECT_EQ(padded->contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_EQ(unpadded->contentsMargins(), QMargins());
    padded->setParent(nullptr);
    padded->setParent(&window);
    EXPECT_EQ(padded->contentsMargins(), QMargins(16, 16, 16, 16));
    delete padded;
}
