#include "Virelo/data/SettingsStore.h"

namespace virelo {

SettingsStore::SettingsStore(AppSupportPaths paths, Clock clock, StoreMigration migration)
    : paths_(std::move(paths)), clock_(std::move(clock)), migration_(migration),
      file_(paths_.settingsFileURL(), migration_, AppSettings::defaults()) {}

AppSettings SettingsStore::load() const {
    return file_.read();
}

void SettingsStore::save(const AppSettings& settings) const {
    file_.write(paths_, settings, clock_());
}

} // namespace virelo
