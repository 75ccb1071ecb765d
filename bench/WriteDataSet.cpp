// Writes the data folder of a heavy user for the displays of the X server on $DISPLAY, to measure
// the program itself with it (bench/idle-memory): `write_data_set LAYOUTS FOLDER` fills FOLDER
// (the program's data folder, XDG_DATA_HOME/Virelo) with 10 display setups, the first matching the
// connected displays, LAYOUTS layouts of 15 entries between them and a shortcut for 8 of them.
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/PollEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/services/Services.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace virelo;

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

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_data_set LAYOUTS FOLDER\n");
        return 2;
    }
    const int layoutCount = std::atoi(argv[1]);
    const AppSupportPaths paths{std::filesystem::path(argv[2])};
    PollEventLoop loop;
    X11Platform platform(loop, {::getpid(), "com.zarnel.virelo", "Virelo"});
    if (!platform.isConnected()) {
        std::fprintf(stderr, "write_data_set: cannot open the X display\n");
        return 1;
    }
    SimulatedDesktop rest;
    Services services({
        .loop = loop,
        .screens = platform.screens(),
        .windowServer = platform.windowServer(),
        .workspace = platform.workspace(),
        .accessibility = platform.accessibility(),
        .keyMonitors = platform.keyEventMonitors(),
        .notifications = platform.notificationCenter(),
        .userDefaults = rest,
        .loginItems = rest,
        .processInfo = rest,
        .dataPaths = paths,
    });
    // The setup the program will recognise, as a capture names it.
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
    return 0;
}
