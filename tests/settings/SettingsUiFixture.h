#pragma once

#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/engine/PermissionStatusViewModel.h"
#include "Virelo/engine/RestoreDebugStore.h"
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/settings/SettingsPlatform.h"
#include "tests/support/TemporaryFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace virelo::testing {

// A permission answer the test sets; counts the calls the model makes.
class ScriptedPermissionService final : public AccessibilityPermissionServicing {
public:
    AccessibilityPermissionState state = AccessibilityPermissionState::denied;
    int currentStateCalls = 0;
    int recheckCalls = 0;

    AccessibilityPermissionState currentState() override {
        ++currentStateCalls;
        return state;
    }
    AccessibilityPermissionState requestAccess() override { return state; }
    AccessibilityPermissionState recheckState() override {
        ++recheckCalls;
        return state;
    }
};

// One simulated desktop with a screen, temporary stores and the models the settings window reads.
class SettingsUiTest : public ::testing::Test {
protected:
    SettingsUiTest() {
        desktop.setScreens(
            {{{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 0, 1920, 1050}, .displayNumber = 3},
              {4268, 16642, 1, 1920, 1080, false}}});
    }
    ~SettingsUiTest() override { flushDeletes(); }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SettingsPlatform platform() {
        SettingsPlatform result;
        result.workspace = &desktop;
        result.processInfo = &desktop;
        result.loginItems = &desktop;
        result.windowListProvider = &windowList;
        result.openAccessibilitySettings = [this] { ++linksOpened; };
        return result;
    }

    void setPermission(AccessibilityPermissionState state) {
        permissionService->state = state;
        permission.recheckWithoutPolling();
    }

    void recordAttempt(const std::string& name, SavedLayoutKind kind, RestoreResult result,
                       RestoreTriggerSource trigger = RestoreTriggerSource::menuBar) {
        SavedLayout layout;
        layout.id = Uuid::random();
        layout.name = name;
        layout.kind = kind;
        restoreDebugStore.record(layout, std::move(result), trigger, dateFromUnixSeconds(1740816900));
    }

    template <typename T = QWidget> static T* child(const QWidget& root, const char* name) {
        return root.findChild<T*>(QString::fromLatin1(name));
    }
    // The texts of the visible labels under root whose object name is name.
    static QStringList texts(const QWidget& root, const char* name) {
        QStringList result;
        for (QLabel* label : root.findChildren<QLabel*>(QString::fromLatin1(name)))
            if (label->isVisibleTo(root.window()))
                result << label->text();
        return result;
    }
    static bool showsText(const QWidget& root, const QString& text) {
        for (QLabel* label : root.findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(root.window()))
                return true;
        for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(root.window()))
                return true;
        return false;
    }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    SettingsStore settingsStore{paths};
    ProfileStore profileStore{paths};
    SimulatedDesktop desktop;
    DisplaySnapshotProvider displays{desktop};
    ProfileListViewModel profiles{profileStore, displays};
    ManualEventLoop loop;
    std::shared_ptr<ScriptedPermissionService> permissionService =
        std::make_shared<ScriptedPermissionService>();
    PermissionStatusViewModel permission{loop, permissionService, AccessibilityPermissionState::denied};
    RestoreDebugStore restoreDebugStore;
    WindowListProvider windowList{desktop, desktop};
    int linksOpened = 0;
};

} // namespace virelo::testing
