#include "Virelo/ui/FlowLayout.h"

#include "tests/support/ui/Snapshot.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using namespace virelo;

namespace {
// A parent holding fixed-size children in a flow layout.
struct Flow {
    explicit Flow(const std::vector<QSize>& sizes, int spacing = 8) {
        auto* flowLayout = new FlowLayout(spacing, &parent);
        for (QSize size : sizes) {
            auto* child = new QWidget(&parent);
            child->setFixedSize(size);
            flowLayout->addWidget(child);
            children.push_back(child);
        }
        layout = flowLayout;
    }
    std::vector<QPoint> placeIn(const QRect& bounds) {
        layout->setGeometry(bounds);
        std::vector<QPoint> positions;
        for (QWidget* child : children)
            positions.push_back(child->pos());
        return positions;
    }

    QWidget parent;
    FlowLayout* layout = nullptr;
    std::vector<QWidget*> children;
};

struct MeasureCase {
    const char* what;
    std::vector<QSize> sizes;
    std::optional<int> width;
    QSize expected;
};
} // namespace

TEST(FlowLayout, Measures) {
    const std::vector<MeasureCase> cases{
        {"no children", {}, 100, {0, 0}},
        {"exact fit stays on the line", {{40, 10}, {40, 10}}, 88, {88, 10}},
        {"one point over wraps", {{40, 10}, {40, 10}}, 87, {40, 28}},
        {"no width: one line", {{40, 10}, {40, 12}, {40, 10}}, std::nullopt, {136, 12}},
        {"no trailing spacing in the width", {{40, 10}, {50, 10}, {60, 10}}, 100, {98, 28}},
        {"each line as tall as its tallest child", {{30, 10}, {30, 20}, {30, 5}}, 70, {68, 33}},
        {"a wide child stands alone and widens the result", {{20, 10}, {80, 10}, {20, 10}}, 50, {80, 46}},
        {"a first child wider than the limit stays on the first line", {{80, 10}}, 50, {80, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Flow flow(c.sizes);
        EXPECT_EQ(flow.layout->sizeThatFits(c.width), c.expected);
    }
}

TEST(FlowLayout, PlacesLinesFlushLeftAndTopAlignedInsideTheBounds) {
    Flow flow({{40, 10}, {40, 20}, {40, 10}, {100, 5}});
    auto positions = flow.placeIn(QRect(10, 5, 130, 100));
    EXPECT_EQ(positions, (std::vector<QPoint>{{10, 5}, {58, 5}, {10, 33}, {10, 51}}));

    // Far wider than the one line needs: it still starts at the bounds' left.
    positions = flow.placeIn(QRect(10, 5, 300, 100));
    EXPECT_EQ(positions, (std::vector<QPoint>{{10, 5}, {58, 5}, {106, 5}, {154, 5}}));
    for (QWidget* child : flow.children)
        EXPECT_EQ(child->size(), child->minimumSize()) << "each child gets exactly its size";
}

TEST(FlowLayout, PlacementWrapsAtTheSameWidthAsMeasurement) {
    Flow flow({{40, 10}, {40, 10}, {40, 10}});
    auto fits = flow.placeIn(QRect(0, 0, 88, 50));
    EXPECT_EQ(fits[1], QPoint(48, 0));
    EXPECT_EQ(fits[2], QPoint(0, 18));
    auto overflows = flow.placeIn(QRect(0, 0, 87, 50));
    EXPECT_EQ(overflows[1], QPoint(0, 18));
}

TEST(FlowLayout, HiddenChildrenTakeNoPlace) {
    Flow flow({{40, 10}, {40, 10}, {40, 10}});
    flow.children[1]->hide();
    EXPECT_EQ(flow.layout->sizeThatFits(std::nullopt), QSize(88, 10));
    EXPECT_EQ(flow.placeIn(QRect(0, 0, 200, 50))[2], QPoint(48, 0));
}

TEST(FlowLayout, GivesItsParentTheHeightOfTheWrappedLines) {
    Flow flow({{40, 10}, {40, 10}, {40, 10}});
    EXPECT_TRUE(flow.layout->hasHeightForWidth());
    EXPECT_EQ(flow.layout->heightForWidth(136), 10);
    EXPECT_EQ(flow.layout->heightForWidth(100), 28);
    EXPECT_EQ(flow.layout->heightForWidth(40), 46);
    EXPECT_EQ(flow.layout->minimumSize().width(), 40) << "never narrower than its widest child";
    EXPECT_EQ(flow.layout->sizeHint(), QSize(136, 10));

    flow.parent.resize(100, flow.layout->heightForWidth(100));
    flow.parent.show();
    flow.layout->activate();
    EXPECT_EQ(flow.children[2]->pos(), QPoint(0, 18));
    virelo::testing::saveSnapshot(flow.parent, "FlowLayout");
}
