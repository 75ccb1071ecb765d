#include "Virelo/shell/StatusItemController.h"

#include "Virelo/ui/SymbolIcons.h"
#include "tests/shell/ShellScenario.h"
#include "tests/support/ui/Snapshot.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace virelo;
using virelo::testing::ShellScenario;

namespace {

constexpr std::uint16_t keyD = 2;
constexpr std::uint16_t keyF5 = 96;
constexpr std::uint64_t controlShift = modifierFlags::control | modifierFlags::shift;

// One line per item: "---" for a separator, [brackets] around a disabled item, the shortcut after
// two blanks, " >" and the indented submenu for an item with one, as it shows when it opens.
std::vector<std::string> describe(const QMenu& menu, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            lines.push_back(indent + "---");
            continue;
        }
        std::string line = indent + item->text().toStdString();
        if (!item->isEnabled())
            line = indent + "[" + item->text().toStdString() + "]";
        if (!item->shortcut().isEmpty())
            line += "  " + item->shortcut().toString(QKeySequence::PortableText).toStdString();
        if (item->menu())
            line += " >";
        lines.push_back(line);
        if (item->menu()) {
            emit item->menu()->aboutToShow();
            for (auto& sub : describe(*item->menu(), indent + "  "))
                lines.push_back(sub);
        }
    }
    return lines;
}

QAction* findItem(const QMenu& menu, const QString& text) {
    for (QAction* item : menu.actions()) {
        if (item->text() == text)
            return item;
        if (item->menu()) {
            emit item->menu()->aboutToShow();
            if (QAction* found = findItem(*item->menu(), text))
                return found;
        }
    }
    return nullptr;
}

QImage picture(const QIcon& icon) {
    return icon.pixmap(StatusItemController::iconSize).toImage();
}

const std::vector<std::string> tail = {"---", "Settings\u2026  Ctrl+,", "---",
                                       "[Beta v1.0 \u2014 free during beta]", "Quit Virelo  Ctrl+Q"};

std::vector<std::string> withTail(std::vector<std::string> lines) {
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

// The scenario with a tray item over it; the callbacks the item reaches outside the services are
// recorded in calls.
struct TrayHarness {
    std::unique_ptr<StatusItemController> makeController(std::optional<std::string> version = "1.0") {
        StatusItemController::Environment environment;
        environment.versionString = std::move(version);
        environment.openSettings = [this] { calls.push_back("openSettings"); };
        environment.openAccessibilitySettings = [this] { calls.push_back("openAccessibilitySettings"); };
        environment.quit = [this] { calls.push_back("quit"); };
        if (glyphMissing)
            environment.loadImage = [](QStringView name) {
                return name == u"MenuBarGlyph" ? QIcon() : symbolIcon(name);
            };
        auto controller = std::make_unique<StatusItemController>(
            s.loop, s.permission, s.currentProfile, s.profileList, s.popoverController, s.profileStore,
            s.restore, s.restoreDebugStore, s.shortcutManager, std::move(environment));
        s.loop.runPending();
        return controller;
    }

    // What the platform does as the menu opens.
    void open(StatusItemController& controller) {
        emit controller.menu()->aboutToShow();
        s.loop.runPending();
    }

    ShellScenario s;
    bool glyphMissing = false;
    std::vector<std::string> calls;
};

class StatusItemControllerTest : public ::testing::Test, protected TrayHarness {};

} // namespace

TEST_F(StatusItemControllerTest, MenuListsWhatTheAccessStateAndTheSavedSetupsAllow) {
    struct Case {
        std::string name;
        AccessibilityPermissionState access;
        std::function<void(ShellScenario&)> arrange;
        std::vector<std::string> expected;
        bool openMenu = true; // opening checks access again
        QString snapshot = {};
    };
    const std::vector<Case> cases = {
        {"access unknown", AccessibilityPermissionState::unknown, [](ShellScenario&) {},
         withTail({"[Checking Accessibility permission]", "Open Accessibility Settings  Ctrl+,",
                   "Recheck Permission  Ctrl+R"}),
         false, "menu-access-unknown"},
        {"access denied, even with layouts", AccessibilityPermissionState::denied,
         [](ShellScenario& s) { s.addLayout(s.currentProfileID(), "Desk"); },
         withTail({"[Accessibility access is required]", "Open Accessibility Settings  Ctrl+,",
                   "Recheck Permission  Ctrl+R"})},
        {"no matched setup", AccessibilityPermissionState::granted,
         [](ShellScenario& s) { s.addLayout(s.otherProfileID("Office"), "Focus"); },
         withTail({"[Current Display Setup]", "[No matched display setup yet]",
                   "[No saved layout has been matched to the current display setup yet.]", "---",
                   "Save Layout\u2026", "---", "[No Display Setup Matched]"}),
         true, "menu-no-match"},
        {"matched setup with layouts, a default and shortcuts", AccessibilityPermissionState::granted,
         [](ShellScenario& s) {
             const Uuid current = s.currentProfileID();
             const SavedLayout desk = s.addLayout(current, "Desk");
             const SavedLayout reading = s.addLayout(current, "Reading");
             s.profileStore.setDefaultLayout(current, reading.id);
             s.shortcutManager.setLayoutShortcut(KeyCombo::fromModifierFlags(keyD, controlShift), desk.id);
             s.shortcutManager.setLayoutShortcut(KeyCombo::fromModifierFlags(keyF5, modifierFlags::control),
                                                 reading.id);
             const Uuid office = s.otherProfileID("Office");
             const SavedLayout focus = s.addLayout(office, "Focus");
             s.profileStore.setDefaultLayout(office, focus.id);
             s.otherProfileID("Empty");
         },
         withTail({"[Current Display Setup]", "[2-Display Setup]",
                   "[Exact display identity and arrangement match.]", "---", "Save Layout\u2026",
                   "Update Layout >", "  Desk", "  Reading", "---", "[Restore Layout]", "Desk  Ctrl+Shift+D",
                   "Reading (auto)", "Other Display Setups >", "  Office >", "    Focus"}),
         true, "menu-granted"},
        {"the only layout is the default", AccessibilityPermissionState::granted,
         [](ShellScenario& s) { s.addLayout(s.currentProfileID(), "Desk"); },
         withTail({"[Current Display Setup]", "[2-Display Setup]",
                   "[Exact display identity and arrangement match.]", "---", "Save Layout\u2026",
                   "Update Layout >", "  Desk", "---", "[Restore Layout]", "Desk (auto)"})},
        {"matched setup without layouts", AccessibilityPermissionState::granted,
         [](ShellScenario& s) {
             s.currentProfileID();
             s.addLayout(s.otherProfileID("Office"), "Focus");
         },
         withTail({"[Current Display Setup]", "[2-Display Setup]",
                   "[Exact display identity and arrangement match.]", "---", "Save Layout\u2026", "---",
                   "[No Saved Layouts]", "Other Display Setups >", "  Office >", "    Focus"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayHarness fresh;
        c.arrange(fresh.s);
        fresh.s.setAccess(c.access);
        auto controller = fresh.makeController();
        if (c.openMenu)
            fresh.open(*controller);
        EXPECT_EQ(describe(*controller->menu()), c.expected);
        EXPECT_EQ(describe(*controller->menu()), c.expected) << "the submenus opened again";
        if (!c.snapshot.isEmpty())
            virelo::testing::saveSnapshot(*controller->menu(), c.snapshot);
    }
}

TEST_F(StatusItemControllerTest, SuggestedSetupIsNamedAndCanBeConfirmed) {
    // The same arrangement, told apart by other display serial numbers.
    DisplayFingerprint similar = MonitorProfileMatcher().fingerprint(s.displays.currentSnapshot());
    similar.stableDisplayIDs = {"other-1", "other-2"};
    const Uuid home = s.profileStore.createProfile("Home", similar).back().id;
    s.addLayout(home, "Desk");
    auto controller = makeController();
    open(*controller);
    const auto lines = describe(*controller->menu());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "[Home]");
    EXPECT_EQ(lines[3], "Confirm Suggested Setup");

    findItem(*controller->menu(), "Confirm Suggested Setup")->trigger();
    s.loop.runPending();
    EXPECT_EQ(s.currentProfile.currentProfileName().value(), "Home");
    const auto confirmed = describe(*controller->menu());
    EXPECT_EQ(std::count(confirmed.begin(), confirmed.end(), "Confirm Suggested Setup"), 0);
    EXPECT_EQ(std::count(confirmed.begin(), confirmed.end(), "Desk (auto)"), 1);
}

TEST_F(StatusItemControllerTest, BetaLabelShowsTheVersionOnlyWhenThereIsOne) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"0.1.0", "Beta v0.1.0 \u2014 free during beta"},
        {"", "Beta \u2014 free during beta"},
        {std::nullopt, "Beta \u2014 free during beta"},
    };
    for (const auto& [version, label] : cases) {
        SCOPED_TRACE(label);
        auto controller = makeController(version);
        const auto lines = describe(*controller->menu());
        EXPECT_EQ(lines.at(lines.size() - 2), "[" + label + "]");
    }
}

TEST_F(StatusItemControllerTest, KeyEquivalentIsTheOneCharacterKeyWithTheCombinationsModifiers) {
    using Mods = std::uint64_t;
    const std::vector<std::tuple<std::uint16_t, Mods, std::string>> cases = {
        {keyD, modifierFlags::control, "Ctrl+D"},
        {18, modifierFlags::control | modifierFlags::option | modifierFlags::shift | modifierFlags::command,
         "Meta+Ctrl+Alt+Shift+1"},
        {43, modifierFlags::control, "Ctrl+,"},
        {123, modifierFlags::control | modifierFlags::shift, "Ctrl+Shift+Left"},
        {keyF5, modifierFlags::control, ""},
        {49, modifierFlags::control, ""}, // Space
        {50, modifierFlags::control, ""}, // no name of its own: "Key50"
    };
    for (const auto& [keyCode, modifiers, expected] : cases) {
        SCOPED_TRACE(KeyCombo::keyName(keyCode));
        EXPECT_EQ(StatusItemController::keyEquivalent(KeyCombo::fromModifierFlags(keyCode, modifiers))
                      .toString(QKeySequence::PortableText)
                      .toStdString(),
                  expected);
    }
}

TEST_F(StatusItemControllerTest, ChoosingARestoreItemMovesTheWindowsAndRecordsTheAttempt) {
    const Uuid current = s.currentProfileID();
    s.capture.captureLayout("Desk", SavedLayoutKind::appSpecific, current);
    const SavedLayout desk = s.profileStore.loadLayouts().front();
    s.desktop.window(11)->frame = {500, 400, 600, 300};
    auto controller = makeController();
    open(*controller);

    QAction* item = findItem(*controller->menu(), "Desk (auto)");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data().value<Uuid>(), desk.id);
    item->trigger();

    EXPECT_EQ(s.desktop.window(11)->frame, (Rect{40, 60, 900, 700}));
    ASSERT_TRUE(s.restoreDebugStore.lastAttempt().has_value());
    EXPECT_EQ(s.restoreDebugStore.lastAttempt()->trigger, RestoreTriggerSource::menuBar);
    EXPECT_EQ(s.restoreDebugStore.lastAttempt()->layoutName, "Desk");
    EXPECT_EQ(s.restoreDebugStore.lastAttempt()->date, s.loop.systemNow());
    EXPECT_EQ(picture(controller->statusItem().icon()),
              picture(StatusItemController::trayImage(symbolIcon(u"checkmark.circle.fill"))));
}

TEST_F(StatusItemControllerTest, AnItemActsOnItsLayoutAsTheStoreHoldsItWhenChosen) {
    const Uuid current = s.currentProfileID();
    s.capture.captureLayout("Desk", SavedLayoutKind::appSpecific, current);
    const SavedLayout reading = s.addLayout(current, "Reading");
    auto controller = makeController();
    open(*controller);
    auto restoreItem = [&](const QString& text) -> QAction* {
        for (QAction* item : controller->menu()->actions())
            if (item->text() == text && item->objectName() == "restoreLayout")
                return item;
        return nullptr;
    };
    QAction* desk = restoreItem("Desk");
    QAction* gone = restoreItem("Reading");
    ASSERT_NE(desk, nullptr);
    ASSERT_NE(gone, nullptr);

    // Changed behind the open menu's back: the item names the layout, not a copy of it.
    s.profileStore.renameLayout(desk->data().value<Uuid>(), "Desk 2");
    s.profileStore.deleteLayout(reading.id);
    gone->trigger();
    EXPECT_FALSE(s.restoreDebugStore.lastAttempt().has_value());
    desk->trigger();
    ASSERT_TRUE(s.restoreDebugStore.lastAttempt().has_value());
    EXPECT_EQ(s.restoreDebugStore.lastAttempt()->layoutName, "Desk 2");

    // Another setup's layout, from the submenus built as they open.
    s.addLayout(s.otherProfileID("Office"), "Focus");
    open(*controller);
    QAction* focus = findItem(*controller->menu(), "Focus");
    ASSERT_NE(focus, nullptr);
    focus->trigger();
    EXPECT_EQ(s.restoreDebugStore.lastAttempt()->layoutName, "Focus");
}

TEST_F(StatusItemControllerTest, QuickUpdateRecapturesAGenericLayoutAsAppSpecific) {
    const Uuid current = s.currentProfileID();
    SavedLayout generic = s.capture.captureLayout("Desk", SavedLayoutKind::generic, current);
    s.desktop.window(11)->frame = {500, 400, 600, 300};
    auto controller = makeController();
    open(*controller);
    QMenu* before = controller->menu();

    findItem(*before, "Update Layout")->menu()->actions().front()->trigger();

    const SavedLayout updated = s.profileStore.loadLayouts().front();
    EXPECT_EQ(updated.id, generic.id);
    EXPECT_EQ(updated.kind, SavedLayoutKind::appSpecific);
    EXPECT_EQ(updated.entries.front().frame, (SavedLayoutFrame{500, 400, 600, 300}));
    EXPECT_NE(controller->menu(), before);
}

TEST_F(StatusItemControllerTest, RestoreFeedbackPicksTheSymbolOfTheOutcome) {
    const std::vector<std::pair<RestoreResult, const char16_t*>> cases = {
        {RestoreResult(3, 3, 0, {}), u"checkmark.circle.fill"},
        {RestoreResult(3, 1, 2, {"x"}), u"exclamationmark.triangle.fill"},
        {RestoreResult(3, 0, 3, {"x"}), u"xmark.circle"},
        {RestoreResult(0, 0, 0, {}), u"xmark.circle"},
    };
    auto controller = makeController();
    // The tray icon and each feedback on a light and a dark panel, to look at.
    QPixmap strip(5 * 30, 60);
    strip.fill(QColor(0xdc, 0xdc, 0xdc));
    QPainter painter(&strip);
    painter.fillRect(0, 30, strip.width(), 30, QColor(0x30, 0x30, 0x30));
    auto paint = [&](int column) {
        for (int row : {0, 1})
            controller->statusItem().icon().paint(&painter, column * 30 + 4, row * 30 + 4, 22, 22);
    };
    paint(0);
    int column = 1;
    for (const auto& [result, symbol] : cases) {
        SCOPED_TRACE(QString::fromUtf16(symbol).toStdString());
        controller->showRestoreFeedback(result);
        EXPECT_EQ(picture(controller->statusItem().icon()),
                  picture(StatusItemController::trayImage(symbolIcon(symbol))));
        if (column < 4)
            paint(column++);
    }
    painter.end();
    QLabel icons;
    icons.setPixmap(strip);
    virelo::testing::saveSnapshot(icons, "tray-icons");
}

TEST_F(StatusItemControllerTest, NewerFeedbackPostponesTheReturnToTheGlyph) {
    auto controller = makeController();
    const QImage glyph = picture(controller->statusItem().icon());
    EXPECT_EQ(glyph, picture(StatusItemController::trayImage(symbolIcon(u"MenuBarGlyph"))));
    const QImage failure = picture(StatusItemController::trayImage(symbolIcon(u"xmark.circle")));

    controller->showRestoreFeedback(RestoreResult(2, 2, 0, {}));
    s.loop.advance(1.0);
    controller->showRestoreFeedback(RestoreResult(2, 0, 2, {}));
    s.loop.advance(1.0); // 1.5 s after the first
    EXPECT_EQ(picture(controller->statusItem().icon()), failure);
    s.loop.advance(0.49);
    EXPECT_EQ(picture(controller->statusItem().icon()), failure);
    s.loop.advance(0.02);
    EXPECT_EQ(picture(controller->statusItem().icon()), glyph);
}

TEST_F(StatusItemControllerTest, MissingGlyphShowsTheLetterV) {
    glyphMissing = true;
    auto controller = makeController();
    EXPECT_EQ(controller->title(), "V");
    EXPECT_FALSE(controller->statusItem().icon().isNull());
    EXPECT_EQ(controller->statusItem().toolTip(), "Virelo");

    controller->showRestoreFeedback(RestoreResult(1, 1, 0, {}));
    EXPECT_EQ(controller->title(), "");
    s.loop.advance(StatusItemController::feedbackDuration);
    EXPECT_EQ(controller->title(), "V");
}

TEST_F(StatusItemControllerTest, ObservedChangesReplaceTheMenuButNeverWhileItIsOpen) {
    auto controller = makeController();
    QMenu* first = controller->menu();
    s.setAccess(AccessibilityPermissionState::granted);
    s.permission.refresh();
    s.loop.runPending();
    QMenu* second = controller->menu();
    EXPECT_NE(second, first);
    EXPECT_EQ(describe(*second).front(), "[Current Display Setup]");

    second->popup(QPoint(10, 10));
    ASSERT_TRUE(second->isVisible());
    s.currentProfileID();
    s.currentProfile.refresh();
    s.loop.runPending();
    EXPECT_EQ(controller->menu(), second);
    EXPECT_EQ(describe(*second)[1], "[No matched display setup yet]");

    second->hide();
    s.loop.runPending();
    EXPECT_NE(controller->menu(), second);
    EXPECT_EQ(describe(*controller->menu())[1], "[2-Display Setup]");
}

TEST_F(StatusItemControllerTest, OpeningTheMenuRechecksAccessAndReadsTheStoresAgain) {
    s.setAccess(AccessibilityPermissionState::granted);
    const Uuid current = s.currentProfileID();
    auto controller = makeController();
    EXPECT_EQ(describe(*controller->menu()).front(), "[Checking Accessibility permission]");
    QMenu* menu = controller->menu();

    s.addLayout(current, "Desk"); // no model hears of this
    emit menu->aboutToShow();
    EXPECT_EQ(controller->menu(), menu);
    EXPECT_NE(findItem(*menu, "Desk (auto)"), nullptr);
    EXPECT_FALSE(s.permission.isPolling());
}

TEST_F(StatusItemControllerTest, PlainItemsReachTheirActions) {
    s.setAccess(AccessibilityPermissionState::denied);
    auto controller = makeController();
    for (const char* text : {"Open Accessibility Settings", "Settings\u2026", "Quit Virelo"})
        findItem(*controller->menu(), QString::fromUtf8(text))->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"openAccessibilitySettings", "openSettings", "quit"}));

    findItem(*controller->menu(), "Recheck Permission")->trigger();
    EXPECT_TRUE(s.permission.isPolling());
}

TEST_F(StatusItemControllerTest, NamesWithAmpersandsAreShownAsTyped) {
    const Uuid current = s.currentProfileID();
    for (const char* name : {"Docs & Mail", "R&&D", "Ends in &"})
        s.addLayout(current, name);
    s.addLayout(s.otherProfileID("Home & Away"), "A&B");
    auto controller = makeController();
    open(*controller);

    // What Qt draws: it reads "&x" as an underlined x and "&&" as one "&".
    auto shown = [](const QAction* item) { return item->iconText().toStdString(); };
    std::vector<std::string> restoreItems, otherItems;
    bool restoring = false;
    for (const QAction* item : controller->menu()->actions()) {
        if (item->text() == "Restore Layout")
            restoring = true;
        else if (restoring && item->data().canConvert<Uuid>())
            restoreItems.push_back(shown(item));
        if (item->menu() && item->text() == "Other Display Setups") {
            emit item->menu()->aboutToShow();
            for (const QAction* setup : item->menu()->actions()) {
                otherItems.push_back(shown(setup));
                for (const QAction* layout : setup->menu()->actions())
                    otherItems.push_back(shown(layout));
            }
        }
    }
    EXPECT_EQ(restoreItems, (std::vector<std::string>{"Docs & Mail", "R&&D", "Ends in &"}));
    EXPECT_EQ(otherItems, (std::vector<std::string>{"Home & Away", "A&B"}));
    for (const QAction* item : findItem(*controller->menu(), "Update Layout")->menu()->actions())
        EXPECT_NE(item->text().indexOf("&&"), -1) << item->text().toStdString();
    virelo::testing::saveSnapshot(*controller->menu(), "menu-ampersands");
}

TEST_F(StatusItemControllerTest, LongNamesAreCutInTheMenuWithTheWholeNameInTheTooltip) {
    const Uuid current = s.currentProfileID();
    // A tool tip reads markup in text that looks like it.
    const std::string longName = "<b>" + std::string(90, 'W') + "</b>";
    const SavedLayout layout = s.addLayout(current, longName);
    s.profileStore.setDefaultLayout(current, layout.id);
    s.addLayout(current, "Short");
    auto controller = makeController();
    open(*controller);

    const QAction* restore = nullptr;
    for (const QAction* item : controller->menu()->actions())
        if (item->data().canConvert<Uuid>() && item->data().value<Uuid>() == layout.id)
            restore = item;
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(restore->text().endsWith(QString::fromUtf8("\u2026 (auto)")))
        << restore->text().toStdString();
    EXPECT_LT(restore->text().size(), 60);
    QTextDocument drawn;
    drawn.setHtml(restore->toolTip());
    EXPECT_TRUE(Qt::mightBeRichText(restore->toolTip()));
    EXPECT_EQ(drawn.toPlainText().toStdString(), longName + " (auto)");
    EXPECT_TRUE(controller->menu()->toolTipsVisible());
    EXPECT_EQ(findItem(*controller->menu(), "Short")->text(), "Short");
    EXPECT_LT(controller->menu()->sizeHint().width(), 600);
    virelo::testing::saveSnapshot(*controller->menu(), "menu-long-name");
}

TEST_F(StatusItemControllerTest, KeyEquivalentsActWhileTheMenuIsOpen) {
    struct Case {
        std::string name;
        AccessibilityPermissionState access;
        QKeyCombination key;
        std::vector<std::string> calls; // reached outside the services
        bool restored = false;
        bool staysOpen = false;
    };
    const std::vector<Case> cases = {
        {"quit", AccessibilityPermissionState::granted, Qt::CTRL | Qt::Key_Q, {"quit"}},
        {"settings", AccessibilityPermissionState::granted, Qt::CTRL | Qt::Key_Comma, {"openSettings"}},
        {"a layout's combination restores it",
         AccessibilityPermissionState::granted,
         Qt::CTRL | Qt::SHIFT | Qt::Key_D,
         {},
         true},
        {"the first of two items on one key",
         AccessibilityPermissionState::denied,
         Qt::CTRL | Qt::Key_Comma,
         {"openAccessibilitySettings"}},
        {"a key no item carries",
         AccessibilityPermissionState::granted,
         Qt::CTRL | Qt::Key_J,
         {},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayHarness fresh;
        const Uuid current = fresh.s.currentProfileID();
        fresh.s.capture.captureLayout("Desk", SavedLayoutKind::appSpecific, current);
        const Uuid desk = fresh.s.profileStore.loadLayouts().front().id;
        fresh.s.shortcutManager.setLayoutShortcut(KeyCombo::fromModifierFlags(keyD, controlShift), desk);
        fresh.s.setAccess(c.access);
        fresh.s.permission.recheckWithoutPolling();
        auto controller = fresh.makeController();
        fresh.s.desktop.window(11)->frame = {500, 400, 600, 300};
        const bool granted = c.access == AccessibilityPermissionState::granted;
        if (granted)
            fresh.s.shortcutManager.startMonitoring();
        QMenu* menu = controller->menu();
        menu->popup(QPoint(10, 10));
        ASSERT_TRUE(menu->isVisible());
        // The global shortcuts rest while the menu answers the keys.
        EXPECT_FALSE(fresh.s.shortcutManager.isMonitoring());

        QTest::keyClick(menu, c.key.key(), c.key.keyboardModifiers());
        fresh.s.loop.runPending();

        EXPECT_EQ(fresh.calls, c.calls);
        EXPECT_EQ(menu->isVisible(), c.staysOpen);
        EXPECT_EQ(fresh.s.restoreDebugStore.lastAttempt().has_value(), c.restored);
        if (c.restored) {
            EXPECT_EQ(fresh.s.restoreDebugStore.lastAttempt()->trigger, RestoreTriggerSource::menuBar);
            EXPECT_EQ(fresh.s.desktop.window(11)->frame, (Rect{40, 60, 900, 700}));
        }
        if (menu->isVisible())
            menu->hide();
        EXPECT_EQ(fresh.s.shortcutManager.isMonitoring(), granted);
    }
}
