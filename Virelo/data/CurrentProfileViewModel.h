#pragma once

#include "Virelo/data/DisplaySnapshotProviding.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/foundation/DebugInstrumentation.h"
#include "Virelo/foundation/MainThreadChecker.h"
#include "Virelo/foundation/Published.h"
#include "Virelo/foundation/Uuid.h"

#include <optional>
#include <string>

namespace virelo {

class ProfileStore;

// Which saved display setup is connected now, as the menu and the settings window show it. It
// also turns a confirmed suggestion into a learned association, so the same arrangement matches
// that profile exactly from then on. Confined to the thread that built it.
class CurrentProfileViewModel {
public:
    static inline const std::string loadFailureExplanation =
        "Virelo could not load saved display setup metadata.";
    static inline const std::string noMatchExplanation =
        "No saved layout has been matched to the current display setup yet.";

    // Does not refresh; provider and store must outlive the model.
    CurrentProfileViewModel(const DisplaySnapshotProviding& displaySnapshotProvider,
                            ProfileStore& profileStore,
                            std::optional<DebugInstrumentation> debugInstrumentation = std::nullopt);
    CurrentProfileViewModel(const CurrentProfileViewModel&) = delete;
    CurrentProfileViewModel& operator=(const CurrentProfileViewModel&) = delete;

    // The exactly matched profile's name.
    const Published<std::optional<std::string>>& currentProfileName() const { return currentProfileName_; }
    // The exactly matched profile's identifier (names can repeat), published before the name.
    const Published<std::optional<Uuid>>& currentProfileID() const { return currentProfileID_; }
    // The suggested profile's name, or the ambiguous candidates' names joined by ", ".
    const Published<std::optional<std::string>>& suggestedProfileName() const {
        return suggestedProfileName_;
    }
    const Published<std::optional<std::string>>& matchExplanation() const { return matchExplanation_; }
    // A suggestion or an ambiguous result waits for the user.
    const Published<bool>& requiresConfirmation() const { return requiresConfirmation_; }

    // Reloads the profiles, takes a snapshot and matches it. Every refresh assigns all the
    // published fields, so subscribers hear each one, also when nothing changed.
    void refresh();
    // Records the last single suggestion as a learned association, then refreshes; does nothing
    // without one. A failed store write is dropped and the refresh still happens.
    void confirmSuggestedProfile();
    // Refreshes, then confirms a waiting single suggestion.
    void detectSetup();

private:
    void assign(const MonitorProfile* current, std::optional<std::string> suggested, std::string explanation,
                bool confirmation, std::optional<Uuid> suggestedID);
    void refreshNow();

    Published<std::optional<Uuid>> currentProfileID_;
    Published<std::optional<std::string>> currentProfileName_;
    Published<std::optional<std::string>> suggestedProfileName_;
    Published<std::optional<std::string>> matchExplanation_;
    Published<bool> requiresConfirmation_;
    const DisplaySnapshotProviding& displaySnapshotProvider_;
    MonitorProfileMatcher matcher_;
    ProfileStore& profileStore_;
    std::optional<DebugInstrumentation> debugInstrumentation_;
    std::optional<Uuid> latestSuggestedProfileID_;
    // Signature of the snapshot taken by the last refresh that loaded the profiles.
    std::optional<std::string> latestSnapshotSignature_;
    MainThreadChecker thread_;
};

} // namespace virelo
