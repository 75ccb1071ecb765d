#include "Virelo/settings/AutomationSettingsView.h"
#include "Virelo/settings/ExclusionListView.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/settings/WindowListView.h"
#include "Virelo/ui/Badge.h"
#include "tests/settings/SettingsUiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace virelo;
using namespace virelo::testing;

namespace {

class PaneViewsTest : public SettingsUiTest {
protected:
    template <typename View> static std::unique_ptr<View> shown(std::unique_ptr<View> view) {
        view->resize(600, 700);
        view->show();
        return view;
    }
    std::unique_ptr<AutomationSettingsView> automation() {
        return shown(std::make_unique<AutomationSettingsView>(settingsStore, profileStore, profiles, false,
                                                              LaunchAtLoginService(desktop), loop));
    }
    MonitorProfile profileWith(const std::string& name, std::vector<std::string> layoutNames) {
        MonitorProfile profile = profileStore.createProfile(name, {}).back();
        for (const std::string& layoutName : layoutNames) {
            SavedLayout layout;
            layout.id = Uuid::random();
            layout.profileID = profile.id;
            layout.name = layoutName;
            profileStore.addLayout(layout);
        }
        profiles.reload();
        return profile;
    }
    // What the widget's tool tip draws: markup when the text looks like it, else the text.
    static QString shownToolTip(const QWidget& widget) {
        const QString tip = widget.toolTip();
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument drawn;
        drawn.setHtml(tip);
        return drawn.toPlainText();
    }
    static QStringList badges(const QWidget& view) {
        QStringList result;
        for (Badge* badge : view.findChildren<Badge*>("automationBadge"))
            result << badge->text();
        return result;
    }
};

} // namespace

TEST_F(PaneViewsTest, WindowListShowsEachWindowAndFollowsRefresh) {
    auto empty = shown(std::make_unique<WindowListView>(windowList, true));
    EXPECT_TRUE(showsText(*empty, "No windows found."));
    EXPECT_TRUE(showsText(*empty, "Current Windows"));

    desktop.addApplication({.pid = 7, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
    desktop.addWindow(
        {.number = 70, .pid = 7, .ownerName = "Editor", .title = "", .frame = {12, 40, 800, 600}});
    auto view = shown(std::make_unique<WindowListView>(windowList, false));
    EXPECT_EQ(child(*view, "windowListTitle"), nullptr);
    EXPECT_EQ(texts(*view, "windowAppName"), QStringList{"Editor"});
    EXPECT_EQ(child(*view, "windowTitle"), nullptr); // no empty second line
    EXPECT_EQ(texts(*view, "windowFrame"), QStringList{QString::fromUtf8("12, 40 \u2014 800\u00d7600")});
    EXPECT_EQ(shownToolTip(*child(*view, "windowRow")), "org.example.editor")
        << "the identifier to exclude by";

    desktop.window(70)->frame = {100, 200, 640, 480};
    EXPECT_EQ(texts(*view, "windowFrame"), QStringList{QString::fromUtf8("12, 40 \u2014 800\u00d7600")});
    QTest::mouseClick(child<QPushButton>(*view, "refreshButton"), Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(texts(*view, "windowFrame"), QStringList{QString::fromUtf8("100, 200 \u2014 640\u00d7480")});
}

// Any X client names its own class, and a tool tip reads markup in what it is given.
TEST_F(PaneViewsTest, AWindowRowsTooltipShowsTheIdentifierAsItIs) {
    const QString identifiers[] = {"<b>Term</b>", "<img src=\"/etc/hostname\">", "&lt;x&gt;", "a&amp;b"};
    std::int32_t pid = 7;
    for (const QString& identifier : identifiers) {
        desktop.addApplication(
            {.pid = pid, .bundleIdentifier = identifier.toStdString(), .localizedName = "App"});
        desktop.addWindow(
            {.number = 10 * pid, .pid = pid, .ownerName = "App", .title = "", .frame = {0, 0, 100, 100}});
        ++pid;
    }
    auto view = shown(std::make_unique<WindowListView>(windowList, false));
    QStringList shownTips;
    for (const QWidget* row : view->findChildren<QWidget*>("windowRow"))
        shownTips << shownToolTip(*row);
    shownTips.sort();
    QStringList expected(std::begin(identifiers), std::end(identifiers));
    expected.sort();
    EXPECT_EQ(shownTips, expected);
}

TEST_F(PaneViewsTest, ALongWindowTitleStaysOnOneLine) {
    desktop.addApplication({.pid = 7, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
    desktop.addWindow({.number = 70,
                       .pid = 7,
                       .ownerName = "Editor",
                       .title = std::string(300, 'x'),
                       .frame = {0, 0, 800, 600}});
    auto view = shown(std::make_unique<WindowListView>(windowList, true));
    auto* title = child<QLabel>(*view, "windowTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LE(title->height(), title->fontMetrics().height() + 2);
}

TEST_F(PaneViewsTest, ExcludedAppsAreAddedByTypingAndRemovedByTheirButton) {
    desktop.addApplication({.pid = 7, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
    auto view = shown(std::make_unique<ExclusionListView>(settingsStore, &desktop, false));
    EXPECT_TRUE(showsText(*view, "No excluded apps."));
    auto* field = child<QLineEdit>(*view, "bundleIDField");
    auto* add = child<QPushButton>(*view, "addAppButton");
    EXPECT_EQ(field->placeholderText(), "Bundle ID (e.g. com.apple.finder)");
    EXPECT_FALSE(add->isEnabled());

    QTest::keyClicks(field, " org.example.editor ");
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(texts(*view, "exclusionName"), QStringList{"Editor"});
    EXPECT_EQ(texts(*view, "exclusionBundleID"), QStringList{"org.example.editor"});
    EXPECT_EQ(settingsStore.load().excludedBundleIDs, std::vector<std::string>{"org.example.editor"});

    QTest::keyClicks(field, "org.example.editor");
    EXPECT_FALSE(add->isEnabled()); // already listed
    field->clear();
    QTest::keyClicks(field, "org.example.Notes");
    QTest::keyClick(field, Qt::Key_Return); // Return adds nothing
    EXPECT_EQ(settingsStore.load().excludedBundleIDs.size(), 1u);
    QTest::mouseClick(add, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(texts(*view, "exclusionName"), (QStringList{"Editor", "Notes"}));

    auto* remove = child<QToolButton>(*view, "removeBundleIDButton");
    EXPECT_EQ(remove->accessibleName(), "Remove Editor");
    QTest::mouseClick(remove, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(texts(*view, "exclusionName"), QStringList{"Notes"});
    QTest::mouseClick(child<QToolButton>(*view, "removeBundleIDButton"), Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(showsText(*view, "No excluded apps."));
    EXPECT_TRUE(settingsStore.load().excludedBundleIDs.empty());
}

TEST_F(PaneViewsTest, AutomationShownWithTheLoginItemOnTurnsTheSwitchOnAndRewritesTheFile) {
    settingsStore.save(AppSettings{});
    desktop.setLoginItemStatus(LoginItemStatus::enabled);
    auto view = automation();
    EXPECT_TRUE(child<QCheckBox>(*view, "launchAtLoginSwitch")->isChecked());
    EXPECT_TRUE(settingsStore.load().launchAtLogin);
}

TEST_F(PaneViewsTest, AFailedLaunchSwitchKeepsItsErrorAndReturnsWithoutAskingAgain) {
    desktop.setLoginItemFailure("Permission denied");
    auto view = automation();
    auto* toggle = child<QCheckBox>(*view, "launchAtLoginSwitch");
    toggle->click();
    EXPECT_EQ(texts(*view, "launchAtLoginError"),
              QStringList{"Could not enable launch at login: Permission denied"});
    loop.advance(0);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(desktop.loginItemRegisterCalls(), 1);
    EXPECT_EQ(desktop.loginItemUnregisterCalls(), 0);
    EXPECT_EQ(texts(*view, "launchAtLoginError"),
              QStringList{"Could not enable launch at login: Permission denied"});
}

TEST_F(PaneViewsTest, AutomationSummaryAndEventSwitches) {
    profileWith("Laptop", {});
    auto view = automation();
    EXPECT_EQ(badges(*view),
              (QStringList{"2 active triggers", "0 setups with defaults", "Connect On", "Disconnect On"}));
    EXPECT_EQ(child(*view, "defaultLayoutCard"), nullptr);
    for (const char* name : {"restoreOnConnectSwitch", "restoreOnDisconnectSwitch"})
        child<QCheckBox>(*view, name)->click();
    flushDeletes();
    EXPECT_EQ(badges(*view),
              (QStringList{"0 active triggers", "0 setups with defaults", "Connect Off", "Disconnect Off"}));
    child<QCheckBox>(*view, "restoreOnWakeSwitch")->click();
    AppSettings expected;
    expected.autoRestoreOnConnect = false;
    expected.autoRestoreOnDisconnect = false;
    expected.autoRestoreOnWake = true;
    EXPECT_EQ(settingsStore.load(), expected);
}

TEST_F(PaneViewsTest, DefaultLayoutPickersOfferNoneAndTheSetupsLayouts) {
    profileWith("Desk", {"Coding"});
    profileWith("Studio", {"Mixing", "Editing"});
    auto view = automation();
    EXPECT_EQ(texts(*view, "setupName"), (QStringList{"Desk", "Studio"}));
    auto pickers = view->findChildren<QComboBox*>("defaultLayoutPicker");
    ASSERT_EQ(pickers.size(), 2);
    EXPECT_EQ(pickers[0]->currentText(), "Coding"); // the only layout is the default
    EXPECT_EQ(pickers[1]->currentText(), "None");
    EXPECT_EQ(pickers[1]->count(), 3);
    EXPECT_EQ(badges(*view)[1], "1 setups with defaults");

    // Choosing None for the one-layout setup stores nothing and the only layout stays resolved.
    pickers[0]->setCurrentIndex(0);
    emit pickers[0]->activated(0);
    flushDeletes();
    EXPECT_EQ(profileStore.loadProfiles()[0].defaultLayoutID, std::nullopt);
    pickers = view->findChildren<QComboBox*>("defaultLayoutPicker");
    EXPECT_EQ(pickers[0]->currentText(), "Coding");

    pickers[1]->setCurrentIndex(2);
    emit pickers[1]->activated(2);
    flushDeletes();
    EXPECT_EQ(profileStore.loadProfiles()[1].defaultLayoutID,
              profileStore.layouts(profiles.profiles()->at(1).id)[1].id);
    EXPECT_EQ(badges(*view)[1], "2 setups with defaults");
}

TEST_F(PaneViewsTest, ACutNameShowsInItsTooltipAsTyped) {
    const QString name = "<b>" + QString(90, 'W') + "</b>";
    settingsText::ElidedLabel label(name);
    label.resize(120, label.sizeHint().height());
    label.show();
    QCoreApplication::processEvents();
    ASSERT_NE(label.text(), name);
    EXPECT_EQ(shownToolTip(label), name);
    label.setFullText("Work");
    EXPECT_EQ(label.toolTip(), "");
}
