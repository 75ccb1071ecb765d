#include "Virelo/settings/ProfileSettingsView.h"

#include "Virelo/settings/CaptureSettingsView.h"
#include "Virelo/settings/CaptureSheet.h"
#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/LayoutRowView.h"
#include "tests/settings/LayoutsPaneFixture.h"
#include "tests/support/ui/Snapshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

class ProfileSettingsViewTest : public virelo::testing::LayoutsPaneFixture {
protected:
    std::unique_ptr<ProfileSettingsView> makePane(bool withCurrent = true, bool withStore = true) {
        auto pane = std::make_unique<ProfileSettingsView>(
            profileList, withCurrent ? &currentProfile : nullptr, capture,
            withStore ? &profileStore : nullptr, &shortcutManager, false);
        pane->resize(640, 900);
        pane->show();
        settle();
        return pane;
    }
    static QString text(const QObject& root, const char* name) { return find<QLabel>(root, name)->text(); }
    static QStringList otherCardTitles(const QWidget& pane) {
        QStringList titles;
        for (auto* card : pane.findChildren<QWidget*>(QStringLiteral("otherSectionCard")))
            titles << card->findChildren<QLabel*>().at(1)->text();
        return titles;
    }
    static QWidget* otherCard(const QWidget& pane, const Uuid& id) {
        for (auto* card : pane.findChildren<QWidget*>(QStringLiteral("otherSectionCard")))
            if (card->property("sectionID").toString() == QString::fromStdString(id.text()))
                return card;
        return nullptr;
    }
};

} // namespace

TEST_F(ProfileSettingsViewTest, TheCardShowsTheCurrentElseTheSuggestedSetupElseTheFixedText) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool withCurrentModel;
        QString name;
        std::optional<QString> explanation;
    };
    const std::vector<Case> cases = {
        {"exact match", [this] { profile("Desk", here()); }, true, "Desk",
         "Exact display identity and arrangement match."},
        {"suggestion only",
         [this] {
             auto fingerprint = here();
             fingerprint.stableDisplayIDs.clear();
             profile("Studio", fingerprint);
         },
         true, "Studio", "same display count and nearly identical arrangement"},
        {"no match", [] {}, true, "No saved setup matched yet",
         "No saved layout has been matched to the current display setup yet."},
        {"no current-setup model", [this] { profile("Desk", here()); }, false, "No saved setup matched yet",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& p : profileStore.loadProfiles())
            profileStore.deleteProfile(p.id);
        c.arrange();
        reloadViewModels();
        auto pane = makePane(c.withCurrentModel);
        EXPECT_EQ(text(*pane, "currentSetupName"), c.name);
        auto* explanation = find<QLabel>(*pane, "matchExplanation");
        EXPECT_EQ(explanation->isVisible(), c.explanation.has_value());
        if (c.explanation) {
            EXPECT_EQ(explanation->text(), *c.explanation);
        }
        // Without a current-setup model the button does nothing.
        click(find<QPushButton>(*pane, "detectSetupButton"));
        EXPECT_EQ(text(*pane, "currentSetupName"), c.name);
    }
}

TEST_F(ProfileSettingsViewTest, DetectSetupConfirmsTheSuggestionAndTheCardShowsIt) {
    auto fingerprint = here();
    fingerprint.stableDisplayIDs.clear();
    profile("Studio", fingerprint);
    reloadViewModels();
    auto pane = makePane();
    click(find<QPushButton>(*pane, "detectSetupButton"));
    EXPECT_EQ(*currentProfile.currentProfileName(), "Studio");
    EXPECT_EQ(text(*pane, "matchExplanation"), "Reused a previously confirmed fuzzy association.");
}

TEST_F(ProfileSettingsViewTest, WithoutAStoreThePlaceholderStandsInForCaptureAndSavedLayouts) {
    layout(profile("Desk", here()), "Work");
    reloadViewModels();
    auto pane = makePane(true, false);
    EXPECT_EQ(pane->captureSettingsView(), nullptr);
    EXPECT_EQ(pane->layoutManagementSection(), nullptr);
    EXPECT_EQ(pane->findChild<QWidget*>(QStringLiteral("layoutRow")), nullptr);
    EXPECT_EQ(text(*pane, "currentProfilePlaceholder"), "No profile matched yet");
}

TEST_F(ProfileSettingsViewTest, AnUnreadableProfilesFileStillShowsTheCaptureSectionWithoutACurrentProfile) {
    Uuid desk = profile("Desk", here());
    layout(desk, "Work");
    reloadViewModels();
    auto pane = makePane();
    ASSERT_NE(pane->captureSettingsView(), nullptr);
    EXPECT_EQ(pane->captureSettingsView()->currentProfileID(), desk);

    TemporaryFolder::write(paths.profilesFileURL(), "[1,");
    pane->redraw();
    EXPECT_TRUE(pane->captureSettingsView()->isVisible());
    EXPECT_EQ(pane->captureSettingsView()->currentProfileID(), std::nullopt);
}

TEST_F(ProfileSettingsViewTest, OpenCardsSurviveARenameAndComeBackOpenAfterADeleteAndANewSave) {
    Uuid desk = profile("Desk", here());
    layout(desk, "Work");
    Uuid laptop = profile("Laptop");
    Uuid travel = layout(laptop, "Travel");
    Uuid studio = profile("Studio");
    layout(studio, "Record");
    reloadViewModels();
    auto pane = makePane();
    EXPECT_EQ(otherCardTitles(*pane), (QStringList{"Laptop", "Studio"}));

    // Clicking right of the title, in the header's empty space, opens the card.
    QWidget* header = find(*otherCard(*pane, laptop), "sectionHeader");
    click(header, {header->width() - 4, header->height() / 2});
    ASSERT_NE(pane->layoutManagementSection()->rowView(travel), nullptr);

    // A rename reloads the list; the pane redraws with the card still open.
    LayoutRowView* row = pane->layoutManagementSection()->rowView(travel);
    click(find<QPushButton>(*row, "renameButton"));
    QLineEdit* field = find<QLineEdit>(*row, "layoutNameField");
    field->selectAll();
    QTest::keyClicks(field, "Trip");
    click(find<QPushButton>(*row, "saveButton"));
    ASSERT_NE(pane->layoutManagementSection()->rowView(travel), nullptr);
    EXPECT_EQ(find<QLabel>(*pane->layoutManagementSection()->rowView(travel), "layoutName")->text(), "Trip");
    EXPECT_EQ(otherCard(*pane, studio)->findChild<QWidget*>(QStringLiteral("layoutRow")), nullptr);

    // Deleting the card's last layout removes the card.
    row = pane->layoutManagementSection()->rowView(travel);
    click(find<QPushButton>(*row, "deleteButton"));
    click(find<QPushButton>(*row, "confirmDeleteButton"));
    EXPECT_EQ(otherCardTitles(*pane), (QStringList{"Studio"}));

    // A layout saved for that setup later brings the card back, open.
    Uuid again = layout(laptop, "Again");
    profileList.reload();
    settle();
    EXPECT_EQ(otherCardTitles(*pane), (QStringList{"Laptop", "Studio"}));
    EXPECT_NE(pane->layoutManagementSection()->rowView(again), nullptr);
}

TEST_F(ProfileSettingsViewTest, ASaveFromTheSheetRedrawsThePaneWithTheNewSetupAsCurrent) {
    auto pane = makePane();
    EXPECT_NE(find(*pane, "noSavedLayouts"), nullptr);
    click(find<QPushButton>(*pane, "saveCurrentLayoutButton"));
    CaptureSheet& sheet = pane->captureSettingsView()->sheet();
    QTest::keyClicks(&sheet.nameField(), "Morning");
    click(&sheet.saveButton());

    EXPECT_EQ(text(*pane, "currentSetupName"), "2-Display Setup");
    auto* card = find(*pane, "currentSectionCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(find<QLabel>(*card, "layoutName")->text(), "Morning");
    EXPECT_EQ(pane->captureSettingsView()->currentProfileID(), profileStore.loadProfiles()[0].id);
}

TEST_F(ProfileSettingsViewTest, EveryCardPadsItsContentSixteenOnEachSide) {
    Uuid desk = profile("Desk", here());
    layout(desk, "Work");
    Uuid laptop = profile("Laptop");
    layout(laptop, "Travel");
    reloadViewModels();
    auto pane = makePane();
    pane->layoutManagementSection()->toggleExpanded(laptop);
    settle();
    for (const char* name : {"currentSetupCard", "currentSectionCard", "otherSectionCard"}) {
        SCOPED_TRACE(name);
        QWidget* card = find(*pane, name);
        ASSERT_NE(card, nullptr);
        QRect content = card->childrenRect();
        EXPECT_EQ(content.topLeft(), QPoint(16, 16));
        EXPECT_EQ(card->width() - (content.x() + content.width()), 16);
        EXPECT_EQ(card->height() - (content.y() + content.height()), 16);
    }
}

TEST_F(ProfileSettingsViewTest, Snapshot) {
    Uuid desk = profile("Desk", here());
    Uuid focus = layout(desk, "Focus", 4);
    layout(desk, "Reading", 1, SavedLayoutKind::generic);
    layout(desk, "Video Call", 0);
    profileStore.setDefaultLayout(desk, focus);
    shortcutManager.setLayoutShortcut(KeyCombo{40, KeyCombo::ModifierSet::control}, focus);
    Uuid laptop = profile("Laptop Only");
    layout(laptop, "Travel", 3);
    layout(laptop, "Coffee Shop", 2, SavedLayoutKind::generic);
    layout(profile("Studio"), "Recording", 5);
    reloadViewModels();
    auto pane = makePane();
    pane->layoutManagementSection()->toggleExpanded(laptop);
    settle();
    pane->resize(640, pane->sizeHint().height());
    settle();
    virelo::testing::saveSnapshot(*pane, "layouts-pane");

    pane->captureSettingsView()->setLayoutName(" focus ");
    pane->captureSettingsView()->setShowCaptureSheet(true);
    settle();
    virelo::testing::saveSnapshot(pane->captureSettingsView()->sheet(), "layouts-capture-sheet-duplicate");
    pane->captureSettingsView()->setShowCaptureSheet(false);

    LayoutRowView* row = pane->layoutManagementSection()->rowView(focus);
    row->startRename();
    settle();
    virelo::testing::saveSnapshot(*pane, "layouts-pane-renaming");
}
