#pragma once

#include "Virelo/data/AppSettings.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/ui/Card.h"

class QCheckBox;

namespace virelo {

// The one switch that changes restore behaviour. Holds its own copy of the settings, reloaded each
// time the card is shown, and saves that whole copy when the switch is flipped.
class RestoreBehaviorSettingsCard : public Card {
    Q_OBJECT
public:
    // The store must outlive the card.
    explicit RestoreBehaviorSettingsCard(const SettingsStore& settingsStore, QWidget* parent = nullptr);

    const AppSettings& settings() const { return settings_; }
    // An unreadable file keeps the copy as it is (the defaults the first time).
    void reload();
    // A failed save is dropped; the switch keeps its new value.
    void persist();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const SettingsStore& settingsStore_;
    AppSettings settings_;
    QCheckBox* toggle_;
};

} // namespace virelo
