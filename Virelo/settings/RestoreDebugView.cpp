#include "Virelo/settings/RestoreDebugView.h"

#include "Virelo/settings/PermissionStatusView.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/ui/Badge.h"
#include "Virelo/ui/Card.h"

#include <memory>
#include <unicode/datefmt.h>
#include <unicode/unistr.h>

namespace virelo {

using namespace settingsText;

namespace {

QString permissionLabel(AccessibilityPermissionState state) {
    switch (state) {
    case AccessibilityPermissionState::unknown:
        return "Unknown";
    case AccessibilityPermissionState::denied:
        return "Denied";
    case AccessibilityPermissionState::granted:
        return "Granted";
    }
    return "Unknown";
}

// These cards sit inside the Troubleshooting card, on the same fill; a faint edge keeps them apart.
Card* nestedCard(const char* objectName) {
    auto* card = new Card(14);
    card->setObjectName(objectName);
    QColor edge = style::secondary();
    edge.setAlphaF(0.35f);
    card->setBorder(edge, 1);
    return card;
}

QWidget* badgeRow(const QStringList& texts, const QString& objectName) {
    auto* holder = new QWidget;
    holder->setObjectName(objectName);
    auto* line = row(8, holder);
    for (const QString& text : texts) {
        auto* badge = new Badge(text);
        badge->setObjectName("restoreDebugBadge");
        line->addWidget(badge);
    }
    line->addStretch();
    return holder;
}

} // namespace

RestoreDebugView::RestoreDebugView(RestoreDebugStore& store,
                                   PermissionStatusViewModel& permissionStatusViewModel,
                                   const ProcessInfo* processInfo,
                                   std::function<void()> openAccessibilitySettings, QWidget* parent)
    : QWidget(parent), store_(store), permissionStatusViewModel_(permissionStatusViewModel),
      processInfo_(processInfo), openAccessibilitySettings_(std::move(openAccessibilitySettings)) {
    setObjectName("restoreDebugView");
    layout_ = column(12, this);
    layout_->addWidget(label("Last Restore Attempt", FontRole::title3, QFont::DemiBold));
    storeSubscription_ =
        store_.subscribe([this](const std::optional<RestoreAttemptDiagnostics>&) { redraw(); });
    permissionSubscription_ =
        permissionStatusViewModel_.subscribe([this](AccessibilityPermissionState) { redraw(); });
    redraw();
}

void RestoreDebugView::openAccessibilitySettings() {
    if (openAccessibilitySettings_)
        openAccessibilitySettings_();
}

QString RestoreDebugView::formattedDate(Date date) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium));
    if (!format)
        return {};
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(millis), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

QString RestoreDebugView::summaryLine(const RestoreAttemptDiagnostics& attempt) {
    const QString separator = QStringLiteral(" \u2022 ");
    return qs(rawValue(attempt.trigger)) + separator + qs(attempt.layoutKindLabel()) + separator +
           formattedDate(attempt.date);
}

QStringList RestoreDebugView::countBadges(const RestoreResult& result) {
    QStringList badges{"Saved " + QString::number(result.totalSaved),
                       "Moved " + QString::number(result.matched),
                       "Skipped " + QString::number(result.skipped)};
    if (result.unmatchedCount >= 1)
        badges << "Unmatched " + QString::number(result.unmatchedCount);
    if (result.moveFailureCount >= 1)
        badges << "Move Failed " + QString::number(result.moveFailureCount);
    return badges;
}

void RestoreDebugView::redraw() {
    discard(content_);
    content_ = new QWidget;
    auto* content = column(12, content_);
    content->addWidget(permissionSection());
    if (const auto& attempt = store_.lastAttempt()) {
        content->addWidget(attemptSummary(*attempt));
    } else {
        auto* none = label("No restore attempt recorded yet in this app session.", FontRole::body,
                           QFont::Normal, Tone::secondary);
        none->setObjectName("noRestoreAttemptLabel");
        content->addWidget(none);
    }
    layout_->addWidget(content_);
    content_->show();
    relayout(content_);
}

QWidget* RestoreDebugView::permissionSection() {
    auto* card = nestedCard("permissionSection");
    auto* layout = column(8, card);
    const AccessibilityPermissionState state = permissionStatusViewModel_.state();
    QStringList badges{"Permission " + permissionLabel(state)};
    if (processInfo_)
        badges << "PID " + QString::number(processInfo_->processIdentifier());
    layout->addWidget(badgeRow(badges, "permissionBadges"));
    if (processInfo_) {
        auto* path = monospacedCaption(qs(processInfo_->bundlePath()), true);
        path->setObjectName("bundlePathLabel");
        layout->addWidget(path);
    }
    if (state != AccessibilityPermissionState::granted) {
        auto* warning = label("Restore cannot enumerate app windows until Accessibility is enabled for this "
                              "exact running build.",
                              FontRole::caption, QFont::Normal, Tone::secondary);
        warning->setObjectName("permissionWarning");
        layout->addWidget(warning);
        layout->addLayout(permissionActions([this] { openAccessibilitySettings(); },
                                            [this] { permissionStatusViewModel_.recheck(); }));
    }
    return card;
}

QWidget* RestoreDebugView::attemptSummary(const RestoreAttemptDiagnostics& attempt) {
    auto* card = nestedCard("attemptSummary");
    auto* layout = column(10, card);

    auto* heading = row(6);
    auto* name = label(qs(attempt.layoutName), FontRole::headline);
    name->setObjectName("attemptLayoutName");
    auto* status = singleLine(qs(attempt.statusLabel()), FontRole::subheadline, QFont::DemiBold);
    status->setObjectName("attemptStatus");
    heading->addWidget(name, 1, Qt::AlignBaseline);
    heading->addWidget(status, 0, Qt::AlignBaseline);
    layout->addLayout(heading);

    auto* summary = label(summaryLine(attempt), FontRole::caption, QFont::Normal, Tone::secondary);
    summary->setObjectName("attemptSummaryLine");
    layout->addWidget(summary);
    layout->addWidget(badgeRow(countBadges(attempt.result), "attemptBadges"));

    if (attempt.layoutKind == SavedLayoutKind::generic) {
        auto* legacy = label(
            "This is a legacy generic layout. Compare the saved positions against Current Windows below.",
            FontRole::caption, QFont::Normal, Tone::secondary);
        legacy->setObjectName("legacyLayoutNote");
        layout->addWidget(legacy);
    }
    if (attempt.result.errors.empty()) {
        auto* noErrors = label("No restore errors were recorded for the last attempt.", FontRole::caption,
                               QFont::Normal, Tone::secondary);
        noErrors->setObjectName("noRestoreErrorsLabel");
        layout->addWidget(noErrors);
    } else {
        auto* details = new QWidget;
        details->setObjectName("errorDetails");
        auto* lines = column(4, details);
        lines->addWidget(label("Details", FontRole::subheadline, QFont::DemiBold));
        for (const std::string& error : attempt.result.errors) {
            auto* line = monospacedCaption(qs(error), true);
            line->setObjectName("errorLine");
            lines->addWidget(line);
        }
        layout->addWidget(details);
    }
    return card;
}

} // namespace virelo
