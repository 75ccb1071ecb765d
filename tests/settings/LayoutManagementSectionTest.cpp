#include "Virelo/settings/LayoutManagementSection.h"

#include "Virelo/settings/LayoutRowView.h"
#include "tests/settings/LayoutsPaneFixture.h"

#include <QBoxLayout>
#include <QPushButton>

using namespace virelo;

namespace {

class LayoutManagementSectionTest : public virelo::testing::LayoutsPaneFixture {
protected:
    // With the first profile of that name as the one matched now.
    LayoutManagementSectionModel model(std::optional<std::string> current) {
        std::optional<Uuid> id;
        for (const auto& profile : profileStore.loadProfiles())
            if (!id && current && profile.name == *current)
                id = profile.id;
        return LayoutManagementSectionModel(profileStore.loadProfiles(), id, &profileStore, &shortcutManager,
                                            nullptr, nullptr);
    }
    std::unique_ptr<LayoutManagementSection> show(std::optional<std::string> current) {
        auto section = std::make_unique<LayoutManagementSection>(model(std::move(current)));
        section->resize(600, 800);
        section->show();
        settle();
        return section;
    }
    // Each card's header texts, "open"/"closed" for other cards, then its rows' names.
    static std::vector<std::string> cards(const QWidget& section) {
        std::vector<std::string> out;
        for (auto* card : section.findChildren<QWidget*>()) {
            bool current = card->objectName() == "currentSectionCard";
            if (!current && card->objectName() != "otherSectionCard")
                continue;
            std::string line = current ? "current" : "other";
            for (auto* label : card->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                line += " | " + label->text().toStdString();
            if (auto* header = card->findChild<QWidget*>(QStringLiteral("sectionHeader")))
                for (auto* label : header->findChildren<QLabel*>())
                    if (!label->text().isEmpty())
                        line += " | " + label->text().toStdString();
            for (auto* row : card->findChildren<QWidget*>(QStringLiteral("layoutRow")))
                line += " | row " + static_cast<LayoutRowView*>(row)->row().name;
            out.push_back(line);
        }
        return out;
    }
};

} // namespace

TEST_F(LayoutManagementSectionTest, WithoutSectionsOnlyTheTitleTheIntroductionAndTheEmptyLineShow) {
    profile("Empty", here());
    auto section = show("Empty");
    EXPECT_TRUE(find(*section, "noSavedLayouts")->isVisible());
    EXPECT_TRUE(cards(*section).empty());
    QStringList texts;
    for (auto* label : section->findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    EXPECT_EQ(texts, (QStringList{"Saved Layouts",
                                  "Layouts are your primary saved items. Virelo uses the saved display setup "
                                  "metadata in the background to choose the best match.",
                                  "No saved layouts yet."}));
}

TEST_F(LayoutManagementSectionTest, CardsShowTheCurrentSectionOpenAndEveryOtherClosed) {
    struct Case {
        const char* what;
        std::optional<std::string> current;
        std::vector<std::string> expected;
    };
    Uuid desk = profile("Desk");
    layout(desk, "Work");
    Uuid deskTwin = profile("Desk");
    layout(deskTwin, "Twin");
    layout(profile("Laptop"), "Travel");
    const std::vector<Case> cases = {
        {"no current setup",
         std::nullopt,
         {"other | Desk | Other saved display setup", "other | Desk | Other saved display setup",
          "other | Laptop | Other saved display setup"}},
        {"the matched one of two setups of one name",
         "Desk",
         {"current | Current Display Setup | Layouts matched to the display setup Virelo sees right now. | "
          "row Work",
          "other | Desk | Other saved display setup", "other | Laptop | Other saved display setup"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto section = show(c.current);
        EXPECT_EQ(cards(*section), c.expected);
        EXPECT_FALSE(find(*section, "noSavedLayouts")->isVisible());
    }
}

TEST_F(LayoutManagementSectionTest, HeadersToggleTheirOwnCardAndANewBlockStartsClosed) {
    Uuid laptop = profile("Laptop");
    layout(laptop, "Travel");
    Uuid studio = profile("Studio");
    layout(studio, "Record");
    auto section = show(std::nullopt);
    auto headers = section->findChildren<QWidget*>(QStringLiteral("sectionHeader"));
    ASSERT_EQ(headers.size(), 2);
    click(headers[0], {headers[0]->width() - 2, 2});
    EXPECT_EQ(cards(*section),
              (std::vector<std::string>{"other | Laptop | Other saved display setup | row Travel",
                                        "other | Studio | Other saved display setup"}));
    // Rows in other cards lead with their setup's name.
    EXPECT_EQ(section->rowView(section->model().sections()[0].rows[0].id)->badgeTexts().front(), "Laptop");

    section->setModel(model(std::nullopt));
    settle();
    EXPECT_EQ(section->expandedOtherProfiles(), std::set<Uuid>{laptop});

    headers = section->findChildren<QWidget*>(QStringLiteral("sectionHeader"));
    click(headers[0]);
    EXPECT_TRUE(section->expandedOtherProfiles().empty());
    section->toggleExpanded(studio);
    EXPECT_EQ(show(std::nullopt)->expandedOtherProfiles(), std::set<Uuid>{});
}

namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The other-setup headers' titles in the order Tab reaches them, starting from `start`.
std::vector<std::string> headersInTabOrder(QWidget* start) {
    std::vector<std::string> titles;
    QWidget* w = start;
    do {
        if (w->objectName() == "sectionHeader")
            titles.push_back(w->findChildren<QLabel*>()[1]->text().toStdString());
        w = w->nextInFocusChain();
    } while (w && w != start);
    return titles;
}

} // namespace

TEST_F(LayoutManagementSectionTest, RedrawsChangeOnlyWhatChangedAndKeepDisplayAndTabOrder) {
    Uuid desk = profile("Desk");
    layout(desk, "Beta");
    Uuid delta = layout(desk, "Delta");
    Uuid laptop = profile("Laptop");
    layout(laptop, "Travel");
    layout(profile("Studio"), "Record");
    auto section = show("Desk");
    section->toggleExpanded(laptop);
    settle();
    auto* currentCard = find(*section, "currentSectionCard");
    LayoutRowView* deltaView = section->rowView(delta);
    PaintCounter counter;
    currentCard->installEventFilter(&counter);

    // The same data again: nothing is rebuilt, laid out anew or painted.
    section->setModel(model("Desk"));
    settle();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(find(*section, "currentSectionCard"), currentCard);
    EXPECT_EQ(section->rowView(delta), deltaView);

    // A rename moves the row within the card it stays in.
    profileStore.renameLayout(delta, "Alpha");
    section->setModel(model("Desk"));
    settle();
    EXPECT_EQ(find(*section, "currentSectionCard"), currentCard);
    EXPECT_EQ(section->rowView(delta), deltaView);
    EXPECT_GT(counter.paints, 0);

    // A setup that sorts between the others gets its card there, on screen and for Tab.
    layout(profile("Kitchen"), "Cook");
    section->setModel(model("Desk"));
    settle();
    EXPECT_EQ(
        cards(*section),
        (std::vector<std::string>{
            "current | Current Display Setup | Layouts matched to the display setup Virelo sees right now. "
            "| row Alpha | row Beta",
            "other | Kitchen | Other saved display setup",
            "other | Laptop | Other saved display setup | row Travel",
            "other | Studio | Other saved display setup"}));
    std::vector<int> tops;
    for (auto* card : section->findChildren<QWidget*>(QStringLiteral("otherSectionCard")))
        tops.push_back(card->y());
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    QWidget* firstButton = section->rowView(delta)->findChild<QWidget*>(QStringLiteral("renameButton"));
    EXPECT_EQ(headersInTabOrder(firstButton), (std::vector<std::string>{"Kitchen", "Laptop", "Studio"}));
}

TEST_F(LayoutManagementSectionTest, AnOpenDeleteQuestionKeepsTheBlockInItsPlaceForTab) {
    Uuid desk = profile("Desk");
    Uuid work = layout(desk, "Work");
    layout(profile("Laptop"), "Travel");
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* section = new LayoutManagementSection(model("Desk"), &window);
    column->addWidget(section);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    column->addWidget(after);
    window.resize(600, 800);
    window.show();
    settle();

    // A redraw that places a new card while a row asks about its delete: Tab still goes from the rows
    // to the cards and only then leaves the block.
    LayoutRowView* row = section->rowView(work);
    row->requestDelete();
    layout(profile("Kitchen"), "Cook");
    section->setModel(model("Desk"));
    settle();
    std::vector<std::string> order;
    for (QWidget* w = row->findChild<QWidget*>(QStringLiteral("renameButton"))->nextInFocusChain();
         w != &window; w = w->nextInFocusChain()) {
        if (w->objectName() == "sectionHeader")
            order.push_back(w->findChildren<QLabel*>()[1]->text().toStdString());
        else if (w == after)
            order.push_back("After");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Kitchen", "Laptop", "After"}));
}
