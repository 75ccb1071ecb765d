#pragma once

#include "Virelo/platform/UserDefaults.h"
#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <QSettings>
#include <filesystem>
#include <memory>
#include <optional>

namespace virelo {

// User defaults in an INI file through QSettings. Each change is written to disk at once and read
// back, so a crash right after cannot lose it and a change that did not reach the file throws. The
// file is private (0600) and so is the folder it makes (0700). A FIFO, device or other special file
// at the path is not read: every key is then absent and every change throws.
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
    // Absent value: remove the key.
    void store(std::string_view key, const std::optional<QVariant>& value);

    std::filesystem::path file_;
    std::unique_ptr<QSettings> settings_; // absent when a special file stands at the path
};

} // namespace virelo
