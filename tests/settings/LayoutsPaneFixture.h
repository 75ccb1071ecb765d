#pragma once

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/engine/AXWindowSnapshotProvider.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "tests/support/TemporaryFolder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace virelo::testing {

// A desk with an external display and a built-in one, an editor and a terminal with a window each,
// and real stores, view models, shortcut manager and capture service in a temporary folder.
class LayoutsPaneFixture : public ::testing::Test {
protected:
    LayoutsPaneFixture() {
        desktop.setScreens(
            {{{.frame = {0, 0, 2560, 1440}, .visibleFrame = {0, 25, 2560, 1415}, .displayNumber = 1},
              {4268, 16642, 808530252, 2560, 1440, false}},
             {{.frame = {2560, 0, 1512, 982}, .visibleFrame = {2560, 25, 1512, 957}, .displayNumber = 2},
              {1552, 41277, 0, 3024, 1964, true}}});
        desktop.addApplication(
            {.pid = 101, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addApplication(
            {.pid = 102, .bundleIdentifier = "org.example.terminal", .localizedName = "Terminal"});
        desktop.addWindow({.number = 11,
                           .pid = 101,
                           .ownerName = "Editor",
                           .title = "main.cpp",
                           .frame = {40, 60, 900, 700}});
        desktop.addWindow({.number = 21,
                           .pid = 102,
                           .ownerName = "Terminal",
                           .title = "shell",
                           .frame = {2600, 100, 700, 400}});
    }

    // The fingerprint of the displays connected now.
    DisplayFingerprint here() const {
        return MonitorProfileMatcher().fingerprint(displays.currentSnapshot());
    }
    Uuid profile(const std::string& name, const DisplayFingerprint& fingerprint = {}) {
        return profileStore.createProfile(name, fingerprint).back().id;
    }
    Uuid layout(const Uuid& profileID, const std::string& name, int windows = 2,
                SavedLayoutKind kind = SavedLayoutKind::appSpecific) {
        SavedLayout record;
        record.id = Uuid::random();
        record.profileID = profileID;
        record.name = name;
        record.kind = kind;
        record.entries.resize(windows);
        profileStore.addLayout(record);
        return record.id;
    }
    // What the program does once at launch and after changes made elsewhere.
    void reloadViewModels() {
        profileList.reload();
        currentProfile.refresh();
    }

    // Runs the queued redraws and the deferred deletions they leave.
    static void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename T = QWidget> static T* find(const QObject& root, const char* name) {
        auto* found = root.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no widget " << name;
        return found;
    }
    // The texts a layout row draws, as assistive tools read them: its name, then its badges.
    static QStringList drawnTexts(QWidget& row) {
        QStringList texts;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row);
        for (int i = 0; accessible && i < accessible->childCount(); ++i)
            if (QAccessibleInterface* child = accessible->child(i);
                child && child->role() == QAccessible::StaticText)
                texts << child->text(QAccessible::Name);
        return texts;
    }
    // The name shown by the first layout row under `root`.
    static QString shownName(const QObject& root) {
        QWidget* row = find(root, "layoutRow");
        return row ? drawnTexts(*row).value(0) : QString();
    }
    static void click(QWidget* widget, QPoint at = {}) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isEnabled());
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        settle();
    }
    static std::vector<std::string> layoutNames(const ProfileStore& store, const Uuid& profileID) {
        std::vector<std::string> names;
        for (const auto& layout : store.layouts(profileID))
            names.push_back(layout.name);
        return names;
    }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    SimulatedDesktop desktop;
    ManualEventLoop loop;
    ProfileStore profileStore{paths};
    SettingsStore settingsStore{paths};
    ShortcutManager shortcutManager{settingsStore, desktop, loop};
    DisplaySnapshotProvider displays{desktop};
    WindowListProvider windowList{desktop, desktop};
    AXWindowSnapshotProvider axWindows{desktop, desktop};
    CaptureService capture{windowList, &axWindows, profileStore, settingsStore, displays};
    ProfileListViewModel profileList{profileStore, displays};
    CurrentProfileViewModel currentProfile{displays, profileStore};
};

} // namespace virelo::testing
