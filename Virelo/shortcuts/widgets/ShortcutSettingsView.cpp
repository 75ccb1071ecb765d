#include "Virelo/shortcuts/widgets/ShortcutSettingsView.h"

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileProviding.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/shortcuts/ShortcutConflictChecker.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "Virelo/shortcuts/widgets/ShortcutRecorderView.h"
#include "Virelo/ui/Badge.h"
#include "Virelo/ui/Card.h"

#include <algorithm>

namespace virelo {

using namespace settingsText;

namespace {

constexpr int layoutRecorderWidth = 240;

const QString currentSetupTitle = QStringLiteral("Current Display Setup");

// A card whose content is a column with the given spacing.
std::pair<Card*, QVBoxLayout*> card(const QString& objectName, int spacing) {
    auto* result = new Card(14);
    result->setObjectName(objectName);
    return {result, column(spacing, result)};
}

QString shortcutText(const std::optional<KeyCombo>& combo) {
    return combo ? QString::fromStdString(combo->displayString()) : QStringLiteral("No shortcut assigned");
}

} // namespace

ShortcutSettingsView::ShortcutSettingsView(ShortcutManager& shortcutManager,
                                           ProfileListViewModel& profileListViewModel,
                                           const ProfileProviding* profileStore,
                                           CurrentProfileViewModel* currentProfileViewModel, bool showsHeader,
                                           QWidget* parent, KeyPositions* keyPositions)
    : QWidget(parent), shortcutManager_(shortcutManager), profileListViewModel_(profileListViewModel),
      profileStore_(profileStore), currentProfileViewModel_(currentProfileViewModel),
      keyPositions_(keyPositions) {
    setObjectName(QStringLiteral("shortcutSettingsView"));
    auto* column = settingsText::column(16, this);

    if (showsHeader) {
        auto* header = settingsText::column(6);
        header->addWidget(singleLine(QStringLiteral("Shortcuts"), FontRole::title3, QFont::DemiBold));
        header->addWidget(label(QStringLiteral("Keep the global auto-detect shortcut obvious and assign "
                                               "per-layout shortcuts only where speed matters."),
                                FontRole::body, QFont::Normal, Tone::secondary));
        column->addLayout(header);
    }

    auto [summary, summaryColumn] = card(QStringLiteral("shortcutSummaryCard"), 10);
    summaryColumn->addWidget(singleLine(QStringLiteral("Shortcut Summary"), FontRole::headline));
    auto* badges = row(8);
    autoDetectBadge_ = new Badge;
    autoDetectBadge_->setObjectName(QStringLiteral("autoDetectBadge"));
    layoutCountBadge_ = new Badge;
    layoutCountBadge_->setObjectName(QStringLiteral("layoutShortcutCountBadge"));
    badges->addWidget(autoDetectBadge_);
    badges->addWidget(layoutCountBadge_);
    badges->addStretch(1);
    summaryColumn->addLayout(badges);
    summaryColumn->addWidget(label(QStringLiteral("Use the global shortcut for the common restore path. "
                                                  "Reserve per-layout shortcuts for routines you actually "
                                                  "repeat."),
                                   FontRole::caption, QFont::Normal, Tone::secondary));
    column->addWidget(summary);

    auto [autoDetect, autoDetectColumn] = card(QStringLiteral("autoDetectCard"), 12);
    autoDetectColumn->addWidget(singleLine(QStringLiteral("Auto-Detect"), FontRole::headline));
    autoDetectRecorder_ = new ShortcutRecorderView(
        [this] { return *shortcutManager_.autoDetectShortcut(); },
        [this](std::optional<KeyCombo> combo) { shortcutManager_.setAutoDetectShortcut(combo); },
        [this](const KeyCombo& combo) { return conflictMessage(combo, true, std::nullopt); }, nullptr,
        keyPositions_);
    autoDetectRecorder_->setObjectName(QStringLiteral("autoDetectRecorder"));
    autoDetectColumn->addWidget(autoDetectRecorder_);
    column->addWidget(autoDetect);

    setupCards_ = settingsText::column(16);
    column->addLayout(setupCards_);
    column->addStretch(1);

    auto redrawOnChange = [this](const auto&) { redraw(); };
    subscriptions_.push_back(shortcutManager_.autoDetectShortcut().subscribe(redrawOnChange));
    subscriptions_.push_back(shortcutManager_.layoutShortcuts().subscribe(redrawOnChange));
    subscriptions_.push_back(profileListViewModel_.profiles().subscribe(redrawOnChange));
    if (currentProfileViewModel_)
        subscriptions_.push_back(currentProfileViewModel_->currentProfileID().subscribe(redrawOnChange));
    redraw();
}

ShortcutSettingsView::~ShortcutSettingsView() = default;

std::vector<SavedLayout> ShortcutSettingsView::layoutsOf(const MonitorProfile& profile) const {
    if (!profileStore_)
        return {};
    try {
        return profileStore_->layouts(profile.id);
    } catch (...) {
        return {}; // an unreadable store shows no layouts and takes no part in conflicts
    }
}

std::optional<Uuid> ShortcutSettingsView::currentProfileID() const {
    if (!currentProfileViewModel_)
        return std::nullopt;
    return *currentProfileViewModel_->currentProfileID();
}

std::optional<std::string>
ShortcutSettingsView::conflictMessage(const KeyCombo& combo, bool validatingAutoDetect,
                                      const std::optional<Uuid>& excludedLayoutID) const {
    std::vector<ShortcutConflictChecker::Assignment> assignments;
    if (!validatingAutoDetect)
        if (const auto& autoDetect = *shortcutManager_.autoDetectShortcut())
            assignments.push_back({"Auto-Detect", *autoDetect});
    if (profileStore_) {
        const auto& shortcuts = *shortcutManager_.layoutShortcuts();
        for (const auto& profile : *profileListViewModel_.profiles())
            for (const auto& layout : layoutsOf(profile)) {
                if (layout.id == excludedLayoutID)
                    continue;
                if (auto entry = shortcuts.find(layout.id); entry != shortcuts.end())
                    assignments.push_back({"layout \"" + layout.name + "\"", entry->second});
            }
    }
    return ShortcutConflictChecker::conflictMessage(combo, assignments);
}

std::vector<ShortcutSettingsView::ProfileWithLayouts>
ShortcutSettingsView::profilesWithLayouts(const std::vector<MonitorProfile>& profiles) const {
    std::vector<ProfileWithLayouts> result;
    for (const auto& profile : profiles)
        if (auto layouts = layoutsOf(profile); !layouts.empty())
            result.push_back({profile, std::move(layouts)});
    return result;
}

std::vector<ShortcutSettingsView::ProfileWithLayouts> ShortcutSettingsView::orderedSetups() const {
    auto profiles = *profileListViewModel_.profiles();
    if (profiles.empty() || !profileStore_)
        return {};
    auto current = currentProfileID();
    auto isCurrent = [&](const MonitorProfile& p) { return current && p.id == *current; };
    // Plain code-point order of the names, not the locale's.
    std::stable_sort(profiles.begin(), profiles.end(), [&](const MonitorProfile& a, const MonitorProfile& b) {
        if (isCurrent(a) != isCurrent(b))
            return isCurrent(a);
        return a.name < b.name;
    });
    return profilesWithLayouts(profiles);
}

ShortcutRecorderView* ShortcutSettingsView::layoutRecorder(const Uuid& layoutID) {
    auto& recorder = layoutRecorders_[layoutID];
    if (!recorder) {
        recorder = new ShortcutRecorderView(
            [this, layoutID]() -> std::optional<KeyCombo> {
                const auto& shortcuts = *shortcutManager_.layoutShortcuts();
                auto entry = shortcuts.find(layoutID);
                if (entry == shortcuts.end())
                    return std::nullopt;
                return entry->second;
            },
            [this, layoutID](std::optional<KeyCombo> combo) {
                shortcutManager_.setLayoutShortcut(combo, layoutID);
            },
            [this, layoutID](const KeyCombo& combo) { return conflictMessage(combo, false, layoutID); },
            nullptr, keyPositions_);
        recorder->setObjectName(QStringLiteral("layoutRecorder"));
        recorder->setProperty("layoutID", QString::fromStdString(layoutID.text()));
        // At the row's end a recorder that grew with its message would move its record button;
        // at a fixed width the message wraps below it instead.
        recorder->setFixedWidth(layoutRecorderWidth);
    }
    return recorder;
}

QWidget* ShortcutSettingsView::makeSetupCard(const ProfileWithLayouts& setup,
                                             const std::optional<Uuid>& currentID) {
    auto [result, column] = card(QStringLiteral("setupCard"), 12);
    result->setProperty("profileID", QString::fromStdString(setup.profile.id.text()));
    bool isCurrent = currentID && *currentID == setup.profile.id;
    auto* title = new ElidedLabel(isCurrent ? currentSetupTitle : QString::fromStdString(setup.profile.name));
    title->setFont(style::font(FontRole::headline));
    title->setObjectName(QStringLiteral("setupTitle"));
    column->addWidget(title);

    const auto& shortcuts = *shortcutManager_.layoutShortcuts();
    for (const auto& layout : setup.layouts) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("layoutShortcutRow"));
        row->setProperty("layoutID", QString::fromStdString(layout.id.text()));
        auto* rowLayout = settingsText::row(16, row);
        auto* texts = settingsText::column(2);
        // A long name is cut at the end; the recorder stays in the window.
        auto* name = new ElidedLabel(QString::fromStdString(layout.name));
        name->setFont(style::font(FontRole::subheadline, QFont::Medium));
        name->setObjectName(QStringLiteral("layoutName"));
        texts->addWidget(name);
        auto entry = shortcuts.find(layout.id);
        auto* shortcut = singleLine(
            shortcutText(entry == shortcuts.end() ? std::nullopt : std::optional<KeyCombo>(entry->second)),
            FontRole::caption, QFont::Normal, Tone::secondary);
        shortcut->setObjectName(QStringLiteral("layoutShortcut"));
        texts->addWidget(shortcut);
        // Both keep to the row's top: a refusal shown under the record button makes the row taller
        // without spreading the two texts apart or moving the button from under the pointer.
        rowLayout->addLayout(texts, 1);
        rowLayout->setAlignment(texts, Qt::AlignTop);
        auto* recorder = layoutRecorder(layout.id);
        rowLayout->addWidget(recorder, 0, Qt::AlignTop);
        recorder->refresh();
        recorder->show();
        column->addWidget(row);
    }
    return result;
}

void ShortcutSettingsView::redraw() {
    autoDetectBadge_->setText(shortcutManager_.autoDetectShortcut()->has_value()
                                  ? QStringLiteral("Auto-Detect Set")
                                  : QStringLiteral("Auto-Detect Unset"));
    // Counts every entry, also those of layouts that are gone.
    layoutCountBadge_->setText(QString::number(shortcutManager_.layoutShortcuts()->size()) +
                               QStringLiteral(" layout shortcuts"));
    autoDetectRecorder_->refresh();

    auto setups = orderedSetups();
    auto current = currentProfileID();

    // Take the recorders out of the old cards before those go; the cards are deleted later since a
    // redraw can run inside a recorder's own handler.
    std::map<Uuid, QPointer<ShortcutRecorderView>> kept;
    for (const auto& setup : setups)
        for (const auto& layout : setup.layouts)
            if (auto found = layoutRecorders_.find(layout.id);
                found != layoutRecorders_.end() && found->second)
                kept[layout.id] = found->second;
    for (auto& [id, recorder] : layoutRecorders_) {
        if (!recorder)
            continue;
        recorder->hide();
        recorder->setParent(this);
        if (!kept.count(id))
            recorder->deleteLater();
    }
    layoutRecorders_ = std::move(kept);
    while (auto* item = setupCards_->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
    for (const auto& setup : setups) {
        auto* card = makeSetupCard(setup, current);
        setupCards_->addWidget(card);
        // Now rather than on the next turn of the loop, so a recorder that records gets the keyboard
        // back before the next key press.
        card->setVisible(isVisible());
    }
}

void ShortcutSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw();
}

} // namespace virelo
