#pragma once

#include "Virelo/platform/UserDefaults.h"
#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <QSettings>
#include <filesystem>
#include <memory>

namespace virelo {

// User defaults in an INI file through QSettings. Each change is written to disk at once, so a crash
// right after cannot lose it.
class QtUserDefaults final : public UserDefaults {
public:
    explicit QtUserDefaults(const std::filesystem::path& file);
    ~QtUserDefaults() override;

    // $XDG_CONFIG_HOME/Virelo/UserDefaults.conf (default ~/.config).
    static std::filesystem::path
    standardFile(const xdg::EnvironmentLookup& environment = xdg::processEnvironment());

    std::int64_t integerForKey(std::string_view key) const override;
    bool boolForKey(std::string_view key) const override;
    bool hasValueForKey(std::string_view key) const override;
    void setIntegerForKey(std::string_view key, std::int64_t value) override;
    void setBoolForKey(std::string_view key, bool value) override;
    void removeValueForKey(std::string_view key) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace virelo
