#include "Virelo/data/SettingsStore.h"

namespace virelo {

SettingsStore::SettingsStore(AppSupportPaths paths, Clock clock, StoreMigration migration)
    : paths_(std::move(paths)), clock_(std::move(clock)), migration_(migration) {}

AppSettings SettingsStore::load() const {
    return migration_.readFile(paths_.settingsFileURL(), AppSettings::defaults());
}

void SettingsStore::save(const AppSettings& settings) const {
    migration_.writeFile(paths_, paths_.settingsFileURL(), settings, clock_());
}

} // namespace virelo
