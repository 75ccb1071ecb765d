#include "Virelo/shortcuts/widgets/ShortcutSettingsView.h"

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/qt/QtKeyEventMonitors.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "Virelo/shortcuts/widgets/ShortcutRecorderView.h"
#include "Virelo/ui/Badge.h"
#include "Virelo/ui/Card.h"
#include "tests/shortcuts/widgets/KeyTyping.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/Snapshot.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest/QtTest>
#include <gtest/gtest.h>
#include <memory>

using namespace virelo;
using virelo::testing::TemporaryFolder;
using virelo::testing::typeKey;
namespace fs = std::filesystem;

namespace {

using Mods = KeyCombo::ModifierSet;
const KeyCombo controlK{40, Mods::control};
const KeyCombo controlJ{38, Mods::control};
const KeyCombo controlOptionL{37, Mods::control | Mods::option};

const char* const controlSpaceWarning =
    "Control-Space is commonly reserved by macOS for input source switching.";

// Two displays; profiles named in a test match them exactly when made with desk().
class ShortcutSettingsViewTest : public ::testing::Test {
protected:
    ShortcutSettingsViewTest() {
        desktop.setScreens(
            {{{.frame = {0, 0, 2560, 1440}, .visibleFrame = {0, 25, 2560, 1415}, .displayNumber = 1},
              {4268, 16642, 808530252, 2560, 1440, false}},
             {{.frame = {2560, 0, 1512, 982}, .visibleFrame = {2560, 25, 1512, 957}, .displayNumber = 2},
              {1552, 41277, 0, 3024, 1964, true}}});
    }

    DisplayFingerprint desk() const {
        return MonitorProfileMatcher().fingerprint(snapshots.currentSnapshot());
    }
    DisplayFingerprint elsewhere() const {
        auto fingerprint = desk();
        fingerprint.stableDisplayIDs = {"9-9-9"};
        fingerprint.displayCount = 1;
        return fingerprint;
    }
    MonitorProfile profile(const std::string& name, const DisplayFingerprint& fingerprint) {
        return profileStore.createProfile(name, fingerprint).back();
    }
    MonitorProfile profile(const std::string& name) { return profile(name, elsewhere()); }
    SavedLayout layout(const MonitorProfile& owner, const std::string& name) {
        SavedLayout layout{.id = Uuid::random(),
                           .profileID = owner.id,
                           .name = name,
                           .kind = SavedLayoutKind::generic,
                           .entries = {},
                           .savedDisplays = std::nullopt,
                           .createdAt = {},
                           .updatedAt = {}};
        profileStore.addLayout(layout);
        return layout;
    }
    // What the composition root does after changing the store, and when the displays change.
    void reloadModels() {
        profiles.reload();
        current.refresh();
    }

    ShortcutSettingsView& show(bool withStore = true) {
        view = std::make_unique<ShortcutSettingsView>(manager, profiles, withStore ? &profileStore : nullptr,
                                                      &current, false);
        view->resize(560, view->sizeHint().height());
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return *view;
    }

    std::vector<Card*> setupCards() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto cards = view->findChildren<Card*>("setupCard");
        return {cards.begin(), cards.end()};
    }
    std::vector<std::string> cardTitles() const {
        std::vector<std::string> titles;
        for (auto* card : setupCards())
            titles.push_back(card->findChild<QLabel*>("setupTitle")->text().toStdString());
        return titles;
    }
    ShortcutRecorderView* recorderOf(const SavedLayout& layout) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto* recorder : view->findChildren<ShortcutRecorderView*>("layoutRecorder"))
            if (recorder->property("layoutID").toString().toStdString() == layout.id.text())
                return recorder;
        return nullptr;
    }
    QString rowShortcutText(const SavedLayout& layout) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto* row : view->findChildren<QWidget*>("layoutShortcutRow"))
            if (row->property("layoutID").toString().toStdString() == layout.id.text())
                return row->findChild<QLabel*>("layoutShortcut")->text();
        return "(no row)";
    }
    QString badge(const char* name) const { return view->findChild<Badge*>(name)->text(); }
    static QString message(ShortcutRecorderView* recorder) {
        return QString::fromStdString(recorder->validationMessage().value_or(""));
    }
    static void record(ShortcutRecorderView* recorder) {
        QTest::mouseClick(recorder->findChild<QPushButton*>("recordButton"), Qt::LeftButton);
    }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ManualEventLoop loop;
    SimulatedDesktop desktop;
    DisplaySnapshotProvider snapshots{desktop};
    SettingsStore settingsStore{paths, [this] { return loop.systemNow(); }};
    // Monitoring starts only where a test asks for it.
    QtKeyEventMonitors keyMonitors;
    ShortcutManager manager{settingsStore, keyMonitors, loop};
    ProfileStore profileStore{paths};
    ProfileListViewModel profiles{profileStore, snapshots};
    CurrentProfileViewModel current{snapshots, profileStore};
    std::unique_ptr<ShortcutSettingsView> view;
};

} // namespace

TEST_F(ShortcutSettingsViewTest, SetupCardsComeCurrentFirstThenInPlainNameOrder) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool withStore;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"no saved setups", [] {}, true, {}},
        {"setups without layouts have no card",
         [this] {
             profile("Desk", desk());
             profile("Travel");
         },
         true,
         {}},
        {"without a current setup: code-point order, capitals first",
         [this] {
             for (const char* name : {"beta", "alpha", "Zed", "Alpha"})
                 layout(profile(name), "Work");
         },
         true,
         {"Alpha", "Zed", "alpha", "beta"}},
        {"of two setups of one name only the matched one is current",
         [this] {
             layout(profile("Another"), "Work");
             layout(profile("2-Display Setup"), "Focus");
             layout(profile("2-Display Setup", desk()), "Work");
         },
         true,
         {"Current Display Setup", "2-Display Setup", "Another"}},
        {"without a store no setup cards", [this] { layout(profile("Desk", desk()), "Work"); }, false, {}},
        {"an unreadable layouts file shows no setup cards",
         [this] {
             layout(profile("Desk", desk()), "Work");
             TemporaryFolder::write(paths.layoutsFileURL(), "[1,");
         },
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view.reset();
        fs::remove_all(paths.rootURL());
        c.arrange();
        reloadModels();
        show(c.withStore);
        EXPECT_EQ(cardTitles(), c.titles);
        EXPECT_NE(view->findChild<Card*>("shortcutSummaryCard"), nullptr);
        EXPECT_NE(view->findChild<Card*>("autoDetectCard"), nullptr);
    }
}

TEST_F(ShortcutSettingsViewTest, AssignmentsNameOtherShortcutsOfExistingLayoutsOnly) {
    auto deskSetup = profile("Desk", desk());
    auto work = layout(deskSetup, "Work");
    auto focus = layout(profile("Travel"), "Focus");
    manager.setAutoDetectShortcut(controlOptionL);
    manager.setLayoutShortcut(controlK, work.id);
    manager.setLayoutShortcut(controlJ, focus.id);
    manager.setLayoutShortcut(KeyCombo{35, Mods::control}, Uuid::random()); // a deleted layout's entry
    reloadModels();
    auto& pane = show();

    struct Case {
        const char* what;
        KeyCombo combo;
        bool autoDetect;
        std::optional<Uuid> excluded;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {"auto-detect against a layout", controlK, true, std::nullopt,
         "This shortcut is already used by layout \"Work\"."},
        {"auto-detect does not meet itself", controlOptionL, true, std::nullopt, std::nullopt},
        {"a layout against auto-detect", controlOptionL, false, work.id,
         "This shortcut is already used by Auto-Detect."},
        {"a layout against another layout", controlJ, false, work.id,
         "This shortcut is already used by layout \"Focus\"."},
        {"a layout keeps its own shortcut", controlK, false, work.id, std::nullopt},
        {"a deleted layout's entry is never reported", KeyCombo{35, Mods::control}, true, std::nullopt,
         std::nullopt},
        {"reserved even when nothing uses it", KeyCombo{49, Mods::control}, false, work.id,
         controlSpaceWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pane.conflictMessage(c.combo, c.autoDetect, c.excluded), c.message);
    }

    // Every validation reads the layouts again: a rename in the store shows at once.
    profileStore.renameLayout(work.id, "Deep Work");
    EXPECT_EQ(pane.conflictMessage(controlK, true, std::nullopt),
              "This shortcut is already used by layout \"Deep Work\".");
    TemporaryFolder::write(paths.layoutsFileURL(), "[1,");
    EXPECT_EQ(pane.conflictMessage(controlK, true, std::nullopt), std::nullopt);
    EXPECT_EQ(pane.conflictMessage(controlOptionL, false, work.id),
              "This shortcut is already used by Auto-Detect.");
}

TEST_F(ShortcutSettingsViewTest, RecordersWriteThroughTheManagerAndThePaneRedraws) {
    auto deskSetup = profile("Desk", desk());
    auto work = layout(deskSetup, "Work");
    auto focus = layout(deskSetup, "Focus");
    manager.setAutoDetectShortcut(controlOptionL);
    reloadModels();
    show();
    EXPECT_EQ(badge("autoDetectBadge"), "Auto-Detect Set");
    EXPECT_EQ(badge("layoutShortcutCountBadge"), "0 layout shortcuts");
    EXPECT_EQ(rowShortcutText(work), "No shortcut assigned");

    // The auto-detect combination is refused in a layout recorder, which keeps recording.
    auto* workRecorder = recorderOf(work);
    record(workRecorder);
    typeKey("AC09", Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(message(workRecorder), "This shortcut is already used by Auto-Detect.");
    EXPECT_TRUE(workRecorder->isRecording());
    typeKey("SPCE", Qt::ControlModifier);
    EXPECT_EQ(message(workRecorder), controlSpaceWarning);

    typeKey("AC08", Qt::ControlModifier);
    EXPECT_EQ(manager.layoutShortcuts()->at(work.id), controlK);
    EXPECT_EQ(rowShortcutText(work), QString::fromUtf8("\u2303K"));
    EXPECT_EQ(badge("layoutShortcutCountBadge"), "1 layout shortcuts");
    EXPECT_EQ(recorderOf(work), workRecorder);
    EXPECT_FALSE(workRecorder->isRecording());
    EXPECT_EQ(SettingsStore(paths).load().layoutShortcuts.at(work.id.text()), controlK);

    // Another layout's recorder meets Work's shortcut; clearing Work's frees it.
    auto* focusRecorder = recorderOf(focus);
    record(focusRecorder);
    typeKey("AC08", Qt::ControlModifier);
    EXPECT_EQ(message(focusRecorder), "This shortcut is already used by layout \"Work\".");
    QTest::mouseClick(workRecorder->findChild<QWidget*>("clearButton"), Qt::LeftButton);
    EXPECT_EQ(rowShortcutText(work), "No shortcut assigned");
    // The redraw kept Focus recording with its message, and its key view has the keyboard again.
    EXPECT_TRUE(focusRecorder->isRecording());
    EXPECT_EQ(message(focusRecorder), "This shortcut is already used by layout \"Work\".");
    typeKey("AC08", Qt::ControlModifier);
    EXPECT_EQ(manager.layoutShortcuts()->at(focus.id), controlK);
    EXPECT_FALSE(manager.layoutShortcuts()->contains(work.id));

    // The auto-detect recorder clears through the manager too.
    QTest::mouseClick(
        view->findChild<ShortcutRecorderView*>("autoDetectRecorder")->findChild<QWidget*>("clearButton"),
        Qt::LeftButton);
    EXPECT_EQ(*manager.autoDetectShortcut(), std::nullopt);
    EXPECT_EQ(badge("autoDetectBadge"), "Auto-Detect Unset");
}

TEST_F(ShortcutSettingsViewTest, AnAssignedCombinationRunsItsShortcutAndNeverReachesARecorder) {
    auto deskSetup = profile("Desk", desk());
    auto work = layout(deskSetup, "Work");
    auto focus = layout(deskSetup, "Focus");
    manager.setAutoDetectShortcut(controlOptionL);
    manager.setLayoutShortcut(controlK, work.id);
    std::vector<std::string> actions;
    manager.onAutoDetect = [&] { actions.push_back("auto-detect"); };
    manager.onLayoutRestore = [&](const Uuid& id) { actions.push_back(id.text()); };
    loop.advance(1.0); // past the swallowed repeat of the last assignment
    reloadModels();
    show();
    manager.startMonitoring();

    auto* recorder = recorderOf(focus);
    record(recorder);
    typeKey("AC08", Qt::ControlModifier);
    typeKey("AC09", Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(actions, (std::vector<std::string>{work.id.text(), "auto-detect"}));
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(message(recorder), "");
    EXPECT_FALSE(manager.layoutShortcuts()->contains(focus.id));

    // A combination that is no shortcut still reaches the recorder.
    typeKey("AC07", Qt::ControlModifier);
    EXPECT_EQ(manager.layoutShortcuts()->at(focus.id), controlJ);

    // Without the monitor the recorder sees the assigned combination and refuses it.
    manager.stopMonitoring();
    record(recorder);
    typeKey("AC08", Qt::ControlModifier);
    EXPECT_EQ(message(recorder), "This shortcut is already used by layout \"Work\".");
    EXPECT_EQ(actions.size(), 2u);
}

TEST_F(ShortcutSettingsViewTest, SummaryCountsEveryLayoutShortcutAlsoOfDeletedLayouts) {
    auto work = layout(profile("Desk", desk()), "Work");
    manager.setLayoutShortcut(controlK, work.id);
    reloadModels();
    show();
    EXPECT_EQ(badge("layoutShortcutCountBadge"), "1 layout shortcuts");

    profileStore.deleteLayout(work.id); // the layouts pane removes the shortcut itself; this one stays
    reloadModels();
    EXPECT_TRUE(setupCards().empty());
    manager.setLayoutShortcut(controlJ, Uuid::random());
    EXPECT_EQ(badge("layoutShortcutCountBadge"), "2 layout shortcuts");
}

TEST_F(ShortcutSettingsViewTest, ALongRefusalWrapsInsteadOfWideningThePane) {
    auto deskSetup = profile("Desk", desk());
    auto standup = layout(deskSetup, "Morning standup with the design and research teams");
    auto review = layout(deskSetup, "Quarterly review with the whole product organisation");
    manager.setLayoutShortcut(controlK, standup.id);
    reloadModels();
    auto& pane = show();
    auto* recorder = recorderOf(review);
    record(recorder);
    typeKey("AC08", Qt::ControlModifier);
    ASSERT_EQ(message(recorder), "This shortcut is already used by layout \"Morning standup with the design "
                                 "and research teams\".");
    QCoreApplication::processEvents();
    EXPECT_LE(pane.minimumSizeHint().width(), 560);
    ASSERT_TRUE(pane.hasHeightForWidth());
    pane.resize(560, pane.heightForWidth(560));
    QCoreApplication::processEvents();
    auto* text = recorder->findChild<QLabel*>("validationMessage");
    EXPECT_GT(text->height(), text->fontMetrics().height()) << "the message wraps";
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "and shows every line";
    virelo::testing::saveSnapshot(pane, "shortcuts-pane-long-refusal");
}

TEST_F(ShortcutSettingsViewTest, Snapshots) {
    show();
    virelo::testing::saveSnapshot(*view, "shortcuts-pane-empty");

    auto deskSetup = profile("Desk", desk());
    auto work = layout(deskSetup, "Work");
    layout(deskSetup, "Presentation");
    auto travel = layout(profile("Travel"), "Laptop Only");
    manager.setAutoDetectShortcut(KeyCombo{49, Mods::control | Mods::command | Mods::option});
    manager.setLayoutShortcut(controlK, work.id);
    manager.setLayoutShortcut(KeyCombo{126, Mods::control | Mods::shift}, travel.id);
    reloadModels();
    auto* recorder = recorderOf(work);
    record(recorder);
    typeKey("SPCE", Qt::ControlModifier);
    QCoreApplication::processEvents();
    view->resize(560, view->sizeHint().height());
    virelo::testing::saveSnapshot(*view, "shortcuts-pane-recording");
    EXPECT_EQ(cardTitles(), (std::vector<std::string>{"Current Display Setup", "Travel"}));
}

TEST_F(ShortcutSettingsViewTest, ALongNameIsCutAndARefusalMovesNeitherTheTextsNorTheRecordButton) {
    auto deskSetup = profile(std::string(70, 'D'), desk());
    auto standup = layout(deskSetup, "Standup");
    const std::string longName(90, 'W');
    auto review = layout(deskSetup, longName);
    manager.setLayoutShortcut(controlK, standup.id);
    reloadModels();
    auto& pane = show();
    pane.resize(560, pane.heightForWidth(560));
    QCoreApplication::processEvents();
    auto* recorder = recorderOf(review);
    QWidget* row = recorder->parentWidget();
    auto* name = row->findChild<QLabel*>("layoutName");
    auto* shortcut = row->findChild<QLabel*>("layoutShortcut");
    auto* button = recorder->findChild<QPushButton*>("recordButton");
    EXPECT_LE(recorder->mapTo(&pane, QPoint(recorder->width(), 0)).x(), 560) << "the recorder stays inside";
    EXPECT_TRUE(name->text().endsWith(QString::fromUtf8("\u2026"))) << name->text().toStdString();
    EXPECT_EQ(name->toolTip(), settingsText::plainToolTip(QString::fromStdString(longName)));
    const QPoint buttonAt = button->mapToGlobal(QPoint());
    const int gap = shortcut->y() - (name->y() + name->height());
    EXPECT_EQ(gap, 2);

    record(recorder);
    typeKey("AC08", Qt::ControlModifier);
    ASSERT_FALSE(message(recorder).isEmpty());
    pane.resize(560, pane.heightForWidth(560));
    QCoreApplication::processEvents();
    EXPECT_EQ(shortcut->y() - (name->y() + name->height()), gap);
    EXPECT_EQ(button->mapToGlobal(QPoint()), buttonAt);
    virelo::testing::saveSnapshot(pane, "shortcuts-pane-long-name-refusal");
}
