#include "Virelo/settings/RestoreDebugView.h"

#include "tests/settings/SettingsUiFixture.h"

#include <QPushButton>
#include <QTest>
#include <unicode/locid.h>
#include <unicode/timezone.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

class RestoreDebugViewTest : public SettingsUiTest {
protected:
    std::unique_ptr<RestoreDebugView> makeView() {
        auto view = std::make_unique<RestoreDebugView>(restoreDebugStore, permission, &desktop,
                                                       [this] { ++linksOpened; });
        view->resize(640, 600);
        view->show();
        return view;
    }
    QStringList badges(const QWidget& view, const char* row) {
        QStringList result;
        if (auto* holder = child(view, row))
            for (QLabel* badge : holder->findChildren<QLabel*>("restoreDebugBadge"))
                result << badge->text();
        return result;
    }
};

} // namespace

TEST_F(RestoreDebugViewTest, BeforeAnyRestoreSaysSo) {
    auto view = makeView();
    EXPECT_TRUE(showsText(*view, "No restore attempt recorded yet in this app session."));
    EXPECT_EQ(child(*view, "attemptSummary"), nullptr);
}

TEST_F(RestoreDebugViewTest, PartialAppSpecificAttemptShowsFourCountBadges) {
    auto view = makeView();
    recordAttempt("Desk", SavedLayoutKind::appSpecific, RestoreResult(3, 2, 1, {}, 1, 0));
    EXPECT_EQ(texts(*view, "attemptStatus"), QStringList{"Partial"});
    EXPECT_EQ(texts(*view, "attemptLayoutName"), QStringList{"Desk"});
    EXPECT_EQ(badges(*view, "attemptBadges"),
              (QStringList{"Saved 3", "Moved 2", "Skipped 1", "Unmatched 1"}));
    EXPECT_EQ(child(*view, "legacyLayoutNote"), nullptr);
    EXPECT_TRUE(showsText(*view, "No restore errors were recorded for the last attempt."));
    EXPECT_FALSE(showsText(*view, "No restore attempt recorded yet in this app session."));
}

TEST_F(RestoreDebugViewTest, GenericMenuBarAttemptShowsItsLabelsAndTheLegacyNote) {
    auto view = makeView();
    recordAttempt("Old", SavedLayoutKind::generic, RestoreResult(2, 0, 2, {"a", "b"}, 0, 2));
    const QStringList summary = texts(*view, "attemptSummaryLine");
    ASSERT_EQ(summary.size(), 1);
    EXPECT_TRUE(summary[0].startsWith(QString::fromUtf8("Menu Bar \u2022 Generic \u2022 ")))
        << summary[0].toStdString();
    EXPECT_NE(child(*view, "legacyLayoutNote"), nullptr);
    EXPECT_EQ(texts(*view, "attemptStatus"), QStringList{"Move Failed"});
    EXPECT_EQ(badges(*view, "attemptBadges"),
              (QStringList{"Saved 2", "Moved 0", "Skipped 2", "Move Failed 2"}));
}

TEST_F(RestoreDebugViewTest, ErrorLinesAreListedInOrderAndSelectable) {
    auto view = makeView();
    recordAttempt("Desk", SavedLayoutKind::appSpecific,
                  RestoreResult(2, 0, 2, {"Terminal: no window", "Mail: move failed"}, 1, 1),
                  RestoreTriggerSource::shortcut);
    EXPECT_TRUE(showsText(*view, "Details"));
    EXPECT_EQ(texts(*view, "errorLine"), (QStringList{"Terminal: no window", "Mail: move failed"}));
    EXPECT_TRUE(child<QLabel>(*view, "errorLine")->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(showsText(*view, "No restore errors were recorded for the last attempt."));
    EXPECT_TRUE(
        texts(*view, "attemptSummaryLine")[0].startsWith(QString::fromUtf8("Shortcut \u2022 App-Specific")));
}

TEST_F(RestoreDebugViewTest, PermissionFactsFollowTheState) {
    auto view = makeView();
    EXPECT_EQ(badges(*view, "permissionBadges"), (QStringList{"Permission Denied", "PID 4242"}));
    EXPECT_EQ(texts(*view, "bundlePathLabel"), QStringList{"/usr/local/bin/virelo"});
    EXPECT_NE(child(*view, "permissionWarning"), nullptr);
    QTest::mouseClick(child<QPushButton>(*view, "openAccessibilitySettingsButton"), Qt::LeftButton);
    EXPECT_EQ(linksOpened, 1);
    EXPECT_EQ(permission.state(), AccessibilityPermissionState::denied);

    permissionService->state = AccessibilityPermissionState::granted;
    QTest::mouseClick(child<QPushButton>(*view, "recheckPermissionButton"), Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(permissionService->recheckCalls, 1);
    EXPECT_EQ(badges(*view, "permissionBadges"), (QStringList{"Permission Granted", "PID 4242"}));
    EXPECT_EQ(child(*view, "permissionWarning"), nullptr);
    EXPECT_EQ(child(*view, "openAccessibilitySettingsButton"), nullptr);
}

TEST(RestoreDebugViewDate, AbbreviatedDateAndStandardTimeInTheUsersLocale) {
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    std::unique_ptr<icu::TimeZone> previousZone(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));

    const QString text =
        RestoreDebugView::formattedDate(dateFromUnixSeconds(1740816900)); // 2025-03-01 08:15 UTC
    EXPECT_EQ(text, QString::fromUtf8("Mar 1, 2025, 8:15:00\u202fAM")) << text.toStdString();

    icu::TimeZone::adoptDefault(previousZone.release());
    icu::Locale::setDefault(previous, status);
}
