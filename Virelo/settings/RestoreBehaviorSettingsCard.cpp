#include "Virelo/settings/RestoreBehaviorSettingsCard.h"

#include "Virelo/settings/SettingsText.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace virelo {

using namespace settingsText;

RestoreBehaviorSettingsCard::RestoreBehaviorSettingsCard(const SettingsStore& settingsStore, QWidget* parent)
    : Card(14, parent), settingsStore_(settingsStore) {
    setObjectName("restoreBehaviorCard");
    auto* layout = column(12, this);
    layout->addWidget(label("Restore Behavior", FontRole::headline));
    toggle_ = new QCheckBox("Cluster extra same-app windows into the dominant saved region");
    toggle_->setObjectName("clusterExtraAppWindowsToggle");
    toggle_->setChecked(settings_.clusterExtraAppWindows);
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.clusterExtraAppWindows = on;
        persist();
    });
    layout->addWidget(toggle_);
    layout->addWidget(
        label("When a restore finds more open windows for an app than were captured, Virelo can send "
              "the extras to the saved region that had the most windows for that app.",
              FontRole::caption, QFont::Normal, Tone::secondary));
}

void RestoreBehaviorSettingsCard::showEvent(QShowEvent* event) {
    Card::showEvent(event);
    reload();
}

void RestoreBehaviorSettingsCard::reload() {
    try {
        settings_ = settingsStore_.load();
    } catch (const std::exception&) {
    }
    // Showing the loaded value is not a change of the switch.
    QSignalBlocker quiet(toggle_);
    toggle_->setChecked(settings_.clusterExtraAppWindows);
}

void RestoreBehaviorSettingsCard::persist() {
    try {
        settingsStore_.save(settings_);
    } catch (const std::exception&) {
    }
}

} // namespace virelo
