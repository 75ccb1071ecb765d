#include "bench/HeavyUserData.h"

#include "Virelo/data/StoreMigration.h"
#include "Virelo/services/Services.h"

#include <string>
#include <vector>

namespace virelo::bench {

namespace {

constexpr int kSetups = 10;
constexpr int kEntriesPerLayout = 15;

SavedLayout makeLayout(const Uuid& profileID, int index) {
    SavedLayout layout{
        .id = Uuid::random(),
        .profileID = profileID,
        .name = "Layout " + std::to_string(index),
        .kind = index % 2 ? SavedLayoutKind::appSpecific : SavedLayoutKind::generic,
        .entries = {},
        .savedDisplays = std::vector<SavedDisplay>{{"10AC-4142-0000002A", {0, 0, 1920, 1050}, false}},
        .createdAt = dateFromUnixSeconds(1740816900 + index),
        .updatedAt = dateFromUnixSeconds(1740816900 + index),
    };
    for (int e = 0; e < kEntriesPerLayout; ++e)
        layout.entries.push_back(SavedLayoutEntry{
            .id = Uuid::random(),
            .bundleIdentifier = "org.example.application" + std::to_string(e % 6),
            .appName = "Application " + std::to_string(e % 6),
            .windowTitle = "Document " + std::to_string(e) + " \u2014 Project " + std::to_string(index),
            .windowRole = "AXWindow",
            .windowSubrole = "AXStandardWindow",
            .displayIdentifier = "10AC-4142-0000002A",
            .frame = {37.5 * e, 25 + 11.25 * e, 1280.5, 900.25},
            .normalizedFrame = SavedLayoutFrame{0.1, 0.1, 0.5, 0.5},
            .slotIndex = e / 6,
        });
    return layout;
}

} // namespace

void writeHeavyUserData(Services& services, const AppSupportPaths& paths, int layoutCount) {
    services.captureService().resolveCaptureProfileID();
    for (int i = 1; i < kSetups; ++i) {
        const std::string id = "setup-" + std::to_string(i);
        services.profileStore().createProfile("Setup " + std::to_string(i), {{id}, id, 1});
    }
    std::vector<MonitorProfile> setups = services.profileStore().loadProfiles();
    std::vector<SavedLayout> layouts;
    for (int i = 0; i < layoutCount; ++i) {
        MonitorProfile& owner = setups[static_cast<std::size_t>(i % kSetups)];
        layouts.push_back(makeLayout(owner.id, i));
        owner.layoutIDs.push_back(layouts.back().id);
    }
    StoreMigration{1}.writeFile(paths, paths.layoutsFileURL(), layouts, dateFromUnixSeconds(1740816900));
    StoreMigration{1}.writeFile(paths, paths.profilesFileURL(), setups, dateFromUnixSeconds(1740816900));
    for (int i = 0; i < layoutCount && i < 80; i += kSetups)
        services.shortcutManager().setLayoutShortcut(
            KeyCombo(static_cast<std::uint16_t>(i / kSetups), KeyCombo::ModifierSet::control),
            layouts[static_cast<std::size_t>(i)].id);
}

} // namespace virelo::bench
