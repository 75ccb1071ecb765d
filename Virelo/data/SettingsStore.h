#pragma once

#include "Virelo/data/AppSettings.h"
#include "Virelo/data/DataFile.h"
#include "Virelo/data/SettingsProviding.h"
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/Clock.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

namespace virelo {

// settings.json. Every load reads the file and gives what it holds at that moment (see DataFile),
// every save replaces it whole.
class SettingsStore final : public SettingsProviding {
public:
    explicit SettingsStore(AppSupportPaths paths, Clock clock = systemClock(),
                           StoreMigration migration = StoreMigration{1});

    // The defaults when there is no file (nothing is created). Throws the file system's error when
    // the file cannot be read and StoreMigrationError when it does not decode.
    AppSettings load() const override;
    // Writes exactly `settings` without reading the file first, so it also replaces a file that no
    // longer loads. Throws folder-creation, encoding (json::EncodingError) and write errors; the old
    // file stays as it was on any failure.
    void save(const AppSettings& settings) const;

    const AppSupportPaths& paths() const { return paths_; }
    const StoreMigration& migration() const { return migration_; }

private:
    AppSupportPaths paths_;
    Clock clock_;
    StoreMigration migration_;
    DataFile<AppSettings> file_;
};

} // namespace virelo
