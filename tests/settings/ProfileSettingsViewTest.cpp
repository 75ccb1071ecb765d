#include "Virelo/settings/ProfileSettingsView.h"

#include "Virelo/settings/CaptureSettingsView.h"
#include "Virelo/settings/CaptureSheet.h"
#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/LayoutRowView.h"
#include "Virelo/ui/RevealBox.h"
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
    EXPECT_EQ(drawnTexts(*pane->layoutManagementSection()->rowView(travel)).value(0), "Trip");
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
    // Its chevron says so.
    auto* chevron = find<QLabel>(*otherCard(*pane, laptop), "sectionChevron");
    EXPECT_EQ(chevron->property("symbol").toString(), "chevron.down");
    EXPECT_FALSE(chevron->pixmap().isNull());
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
    EXPECT_EQ(shownName(*card), "Morning");
    EXPECT_EQ(pane->captureSettingsView()->currentProfileID(), profileStore.loadProfiles()[0].id);
}

TEST_F(ProfileSettingsViewTest, AfterAnUnplugTheCardTheCurrentSectionAndTheSheetFollowTheConnectedSetup) {
    const SimulatedDesktop::Screen external{
        {.frame = {0, 0, 2560, 1440}, .visibleFrame = {0, 25, 2560, 1415}, .displayNumber = 1},
        {4268, 16642, 808530252, 2560, 1440, false}};
    const SimulatedDesktop::Screen builtIn{
        {.frame = {2560, 0, 1512, 982}, .visibleFrame = {2560, 25, 1512, 957}, .displayNumber = 2},
        {1552, 41277, 0, 3024, 1964, true}};
    const std::vector<SimulatedDesktop::Screen> both{external, builtIn};
    desktop.setScreens(both);
    const DisplayFingerprint desk = here();
    desktop.setScreens({builtIn});
    const DisplayFingerprint alone = here();
    desktop.setScreens(both);
    const Uuid deskID = profile("Desk", desk);
    layout(deskID, "Work");
    const Uuid laptopID = profile("Laptop", alone);
    const Uuid travel = layout(laptopID, "Travel");
    reloadViewModels();
    auto pane = makePane();
    ASSERT_EQ(text(*pane, "currentSetupName"), "Desk");

    // The program refreshes the current setup when the displays change; nothing reloads the list.
    desktop.setScreens({builtIn});
    currentProfile.refresh();
    settle();
    EXPECT_EQ(text(*pane, "currentSetupName"), "Laptop");
    auto* current = find(*pane, "currentSectionCard");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(shownName(*current), "Travel");
    virelo::testing::saveSnapshot(*pane, "layouts-pane-after-unplug");

    CaptureSettingsView& capture = *pane->captureSettingsView();
    CaptureSheet& sheet = capture.sheet();
    auto typeName = [&](const QString& name) {
        click(find<QPushButton>(*pane, "saveCurrentLayoutButton"));
        sheet.nameField().clear();
        QTest::keyClicks(&sheet.nameField(), name);
        settle();
    };
    typeName("travel");
    EXPECT_TRUE(find(sheet, "replacesExistingLabel")->isVisible());
    virelo::testing::saveSnapshot(sheet, "layouts-sheet-after-unplug");
    EXPECT_EQ(sheet.saveButton().text(), "Update Layout");
    click(&sheet.saveButton());
    ASSERT_EQ(profileStore.layouts(laptopID).size(), 1u);
    EXPECT_EQ(profileStore.layouts(laptopID)[0].id, travel);

    typeName("Work");
    EXPECT_FALSE(find(sheet, "replacesExistingLabel")->isVisible());
    EXPECT_EQ(sheet.saveButton().text(), "Save Layout");
    click(&sheet.saveButton());
    EXPECT_EQ(layoutNames(profileStore, laptopID), (std::vector<std::string>{"Travel", "Work"}));
    EXPECT_EQ(layoutNames(profileStore, deskID), std::vector<std::string>{"Work"});

    // Plugged in again while the sheet is open: the typed name is tested against the desk's layouts.
    click(find<QPushButton>(*pane, "saveCurrentLayoutButton"));
    desktop.setScreens(both);
    QTest::keyClicks(&sheet.nameField(), "work");
    settle();
    EXPECT_TRUE(find(sheet, "replacesExistingLabel")->isVisible());
}

TEST_F(ProfileSettingsViewTest, OfTwoSetupsWithOneNameTheMatchedOneIsCurrent) {
    auto elsewhere = here();
    elsewhere.stableDisplayIDs = {"other-desk-1", "other-desk-2"};
    elsewhere.arrangementSignature = "other-desk";
    const Uuid first = profile("2-Display Setup", elsewhere);
    layout(first, "First Desk");
    const Uuid second = profile("2-Display Setup", here());
    layout(second, "Second Desk");
    reloadViewModels();
    auto pane = makePane();
    auto* current = find(*pane, "currentSectionCard");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(shownName(*current), "Second Desk");
    ASSERT_NE(otherCard(*pane, first), nullptr);
    EXPECT_EQ(otherCard(*pane, second), nullptr);
    virelo::testing::saveSnapshot(*pane, "layouts-pane-two-setups-one-name");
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
    // Once the name row has faded into the editor.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->findChild<QWidget*>(QStringLiteral("fadeOverlay")); }));
    virelo::testing::saveSnapshot(*pane, "layouts-pane-renaming");
}

TEST_F(ProfileSettingsViewTest, OpeningClosingDeletingAndRenamingAnimateForAFifthOfASecond) {
    Uuid laptop = profile("Laptop");
    layout(laptop, "Travel");
    Uuid cafe = layout(laptop, "Cafe");
    layout(profile("Studio"), "Record");
    reloadViewModels();
    auto pane = makePane();
    auto waitForAnimations = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return pane->findChildren<QWidget*>(QStringLiteral("collapsingSnapshot")).empty() &&
                   pane->findChildren<QWidget*>(QStringLiteral("fadeOverlay")).empty() &&
                   !find<RevealBox>(*pane, "sectionRows")->isAnimating();
        }));
        // The layouts above settle over a few turns of the loop once the pictures are deleted.
        QTest::qWait(50);
    };
    QWidget* card = otherCard(*pane, laptop);
    auto* header = card->findChild<QWidget*>(QStringLiteral("sectionHeader"));
    const int closedHeight = card->height();

    // Opening: the rows are there at once and grow into view.
    click(header);
    auto* rows = find<RevealBox>(*card, "sectionRows");
    ASSERT_NE(pane->layoutManagementSection()->rowView(cafe), nullptr);
    QTest::qWait(RevealBox::durationMs / 2);
    const int fullRows = rows->content()->heightForWidth(rows->width());
    EXPECT_GT(rows->height(), 0);
    EXPECT_LT(rows->height(), fullRows);
    waitForAnimations();
    EXPECT_EQ(rows->height(), fullRows);
    const int openHeight = card->height();
    EXPECT_GT(openHeight, closedHeight);
    virelo::testing::saveSnapshot(*pane, "layouts-pane-open");

    // Deleting: the row is gone from the model at once and its picture shrinks away.
    LayoutRowView* row = pane->layoutManagementSection()->rowView(cafe);
    click(find<QPushButton>(*row, "deleteButton"));
    click(find<QPushButton>(*row, "confirmDeleteButton"));
    EXPECT_EQ(pane->layoutManagementSection()->rowView(cafe), nullptr);
    auto pictures = card->findChildren<RevealBox*>(QStringLiteral("collapsingSnapshot"));
    ASSERT_EQ(pictures.size(), 1);
    QTest::qWait(RevealBox::durationMs / 2);
    virelo::testing::saveSnapshot(*pane, "layouts-pane-deleting");
    waitForAnimations();
    const int afterDelete = card->height();
    EXPECT_LT(afterDelete, openHeight);

    // The gap closes without a jump at either end: a picture shown whole keeps the card as it was,
    // and one shrunk to nothing leaves it as it ends.
    layout(laptop, "Zoo");
    profileList.reload();
    waitForAnimations();
    const int withZoo = card->height();
    row = pane->layoutManagementSection()->rowView(
        pane->layoutManagementSection()->model().sections()[0].rows[1].id);
    click(find<QPushButton>(*row, "deleteButton"));
    click(find<QPushButton>(*row, "confirmDeleteButton"));
    auto* picture = card->findChild<RevealBox*>(QStringLiteral("collapsingSnapshot"));
    ASSERT_NE(picture, nullptr);
    for (auto [fraction, height] : {std::pair{1.0, withZoo}, std::pair{0.0, afterDelete}}) {
        picture->setRevealed(fraction);
        QTest::qWait(50);
        EXPECT_EQ(card->height(), height) << "picture at " << fraction;
    }
    delete picture;
    QTest::qWait(50);
    EXPECT_EQ(card->height(), afterDelete);
    waitForAnimations();

    // Renaming: the name row and the editor cross-fade.
    row = pane->layoutManagementSection()->rowView(
        pane->layoutManagementSection()->model().sections()[0].rows[0].id);
    click(find<QPushButton>(*row, "renameButton"));
    EXPECT_EQ(row->findChildren<QWidget*>(QStringLiteral("fadeOverlay")).size(), 1);
    waitForAnimations();
    click(find<QPushButton>(*row, "cancelButton"));
    EXPECT_EQ(row->findChildren<QWidget*>(QStringLiteral("fadeOverlay")).size(), 1);
    waitForAnimations();

    // Closing: the rows go at once and their picture shrinks away; the card ends as it began.
    click(header);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("layoutRow")), nullptr);
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("collapsingSnapshot")).size(), 1);
    EXPECT_GT(card->height(), closedHeight);
    waitForAnimations();
    EXPECT_EQ(card->height(), closedHeight);

    // A delete that empties the card takes the card away the same way.
    click(header);
    waitForAnimations();
    row = pane->layoutManagementSection()->rowView(
        pane->layoutManagementSection()->model().sections()[0].rows[0].id);
    click(find<QPushButton>(*row, "deleteButton"));
    click(find<QPushButton>(*row, "confirmDeleteButton"));
    EXPECT_EQ(otherCardTitles(*pane), (QStringList{"Studio"}));
    EXPECT_EQ(pane->findChildren<QWidget*>(QStringLiteral("collapsingSnapshot")).size(), 1);
    waitForAnimations();
}
