#pragma once

#include "Virelo/data/SettingsStore.h"
#include "Virelo/platform/Workspace.h"

#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// The excluded bundle identifiers as the Apps pane shows and edits them. The shown list is the
// authority between loads; every change rereads the stored settings, replaces only
// excludedBundleIDs and saves, so other panes' changes in between survive. No failure is reported:
// a failed read shows an empty list, a failed write reloads what is stored.
class ExclusionListModel {
public:
    // Both must outlive the model; without a workspace no running application names an identifier.
    ExclusionListModel(const SettingsStore& settingsStore, const Workspace* workspace);

    const std::vector<std::string>& excludedBundleIDs() const { return excludedBundleIDs_; }

    void loadExclusions();
    void persistExclusions();

    // The typed text, trimmed, is not empty, not listed yet (exact comparison) and an application
    // identifier.
    bool canAddBundleID(std::string_view typed) const;
    // Appends the trimmed text and persists; false (and nothing changes) when it cannot be added.
    bool addBundleID(std::string_view typed);
    // Every occurrence, compared exactly.
    void removeBundleID(std::string_view bundleID);

    // The running application's name, else the identifier's last dot-separated component.
    std::string displayName(std::string_view bundleID) const;

    // Any non-empty text without white space, line breaks or control characters: every identifier the
    // workspace gives an application (application id, desktop-entry id or WM_CLASS class).
    static bool isApplicationIdentifier(std::string_view text);

private:
    const SettingsStore& settingsStore_;
    const Workspace* workspace_;
    std::vector<std::string> excludedBundleIDs_;
};

} // namespace virelo
