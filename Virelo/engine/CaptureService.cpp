#include "Virelo/engine/CaptureService.h"

#include "Virelo/engine/WindowPlacementNormalizer.h"
#include "Virelo/foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace virelo {

namespace {

// Both sides with a bundle identifier compare by it; otherwise by application name.
bool isSameApplication(const WindowInfo& window, const AXWindowSnapshot& snapshot) {
    if (window.bundleIdentifier && snapshot.bundleIdentifier)
        return *window.bundleIdentifier == *snapshot.bundleIdentifier;
    return window.appName == snapshot.appName;
}

double frameScore(const Rect& a, const Rect& b) {
    const double score = std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.width - b.width) +
                         std::abs(a.height - b.height);
    // A frame that is not a number is as far as can be; NaN would also break the sort.
    return std::isnan(score) ? std::numeric_limits<double>::infinity() : score;
}

// The first title that is not empty after trimming.
std::optional<std::string> resolvedTitle(const std::optional<AXWindowSnapshot>& snapshot,
                                         const WindowInfo& window) {
    if (snapshot) {
        std::string title = text::trimmed(snapshot->title);
        if (!title.empty())
            return title;
    }
    std::string title = text::trimmed(window.title);
    if (!title.empty())
        return title;
    return std::nullopt;
}

SavedLayoutFrame savedFrame(const Rect& frame) {
    return {frame.x, frame.y, std::abs(frame.width), std::abs(frame.height)};
}

} // namespace

CaptureService::CaptureService(const WindowListProviding& windowProvider,
                               const AXWindowSnapshotProviding* axWindowProvider, ProfileStore& profileStore,
                               const SettingsProviding& settingsStore,
                               const DisplaySnapshotProviding& displaySnapshotProvider,
                               std::optional<DebugInstrumentation> debugInstrumentation, Clock clock,
                               std::optional<std::int32_t> ownProcessID)
    : windowProvider_(&windowProvider), axWindowProvider_(axWindowProvider), profileStore_(&profileStore),
      settingsStore_(&settingsStore), displaySnapshotProvider_(&displaySnapshotProvider),
      debugInstrumentation_(debugInstrumentation), clock_(std::move(clock)), ownProcessID_(ownProcessID) {}

std::optional<AXWindowSnapshot>
CaptureService::matchSnapshot(const WindowInfo& window, const std::vector<AXWindowSnapshot>& snapshots) {
    std::vector<const AXWindowSnapshot*> candidates;
    for (const auto& snapshot : snapshots)
        if (isSameApplication(window, snapshot))
            candidates.push_back(&snapshot);
    if (candidates.empty())
        return std::nullopt;
    if (candidates.size() == 1)
        return *candidates.front();

    const std::string title = text::comparisonKey(window.title);
    if (!title.empty()) {
        const AXWindowSnapshot* titled = nullptr;
        std::size_t titledCount = 0;
        for (const auto* candidate : candidates)
            if (text::comparisonKey(candidate->title) == title) {
                titled = candidate;
                ++titledCount;
            }
        if (titledCount == 1)
            return *titled;
    }

    std::vector<std::pair<double, const AXWindowSnapshot*>> scored;
    for (const auto* candidate : candidates)
        scored.emplace_back(frameScore(candidate->frame, window.frame), candidate);
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (scored[1].first - scored[0].first >= nearestFrameLead)
        return *scored[0].second;
    return std::nullopt;
}

std::vector<WindowInfo> CaptureService::filterExcluded(std::vector<WindowInfo> windows) const {
    const std::vector<std::string> excluded = settingsStore_->load().excludedBundleIDs;
    std::erase_if(windows, [&](const WindowInfo& window) {
        if (ownProcessID_ && window.ownerPID == ownProcessID_)
            return true;
        return window.bundleIdentifier &&
               std::find(excluded.begin(), excluded.end(), *window.bundleIdentifier) != excluded.end();
    });
    return windows;
}

std::vector<SavedLayoutEntry> CaptureService::makeEntries(std::vector<WindowInfo> windows,
                                                          SavedLayoutKind kind) const {
    const bool appSpecific = kind == SavedLayoutKind::appSpecific;
    std::vector<AXWindowSnapshot> snapshots;
    if (appSpecific && axWindowProvider_)
        snapshots = axWindowProvider_->snapshots(); // once per capture: it visits every application

    const std::vector<DisplayPlacementInput> displays =
        placementInputs(displaySnapshotProvider_->currentSnapshot());
    const WindowPlacementNormalizer normalizer;

    std::stable_sort(windows.begin(), windows.end(),
                     [](const WindowInfo& a, const WindowInfo& b) { return a.id < b.id; });

    std::map<std::string, std::int64_t> slotCounters;
    std::vector<SavedLayoutEntry> entries;
    entries.reserve(windows.size());
    for (const WindowInfo& window : windows) {
        SavedLayoutEntry entry;
        entry.id = Uuid::random();
        entry.bundleIdentifier = window.bundleIdentifier;

        std::int64_t& counter = slotCounters[window.bundleIdentifier.value_or(window.appName)];
        entry.slotIndex = counter++;

        if (auto placement = normalizer.normalize(window.frame, displays)) {
            entry.displayIdentifier = std::move(placement->displayIdentifier);
            entry.normalizedFrame = placement->normalizedFrame;
        }
        entry.frame = savedFrame(window.frame);

        if (appSpecific) {
            const std::optional<AXWindowSnapshot> snapshot = matchSnapshot(window, snapshots);
            entry.appName = window.appName;
            entry.windowTitle = resolvedTitle(snapshot, window);
            if (snapshot) {
                entry.windowRole = snapshot->role;
                entry.windowSubrole = snapshot->subrole;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<SavedDisplay> CaptureService::savedDisplays() const {
    std::vector<SavedDisplay> out;
    for (const DisplaySnapshot& display : displaySnapshotProvider_->currentSnapshot().displays) {
        const DisplayFrame& v = display.visibleFrame;
        out.push_back({display.id(), {v.x, v.y, v.width, v.height}, display.isInternal});
    }
    return out;
}

SavedLayout CaptureService::captureLayout(std::string_view name, SavedLayoutKind kind,
                                          const Uuid& profileID) {
    const std::string trimmedName = text::trimmed(name);
    if (trimmedName.empty())
        throw CaptureError::emptyLayoutName();
    if (text::graphemeCount(trimmedName) > maximumNameLength)
        throw CaptureError::nameTooLong();

    std::vector<WindowInfo> windows = windowProvider_->currentWindows();
    if (windows.empty())
        throw CaptureError::noWindowsFound();

    std::vector<SavedLayoutEntry> entries = makeEntries(filterExcluded(std::move(windows)), kind);
    std::vector<SavedDisplay> displays = savedDisplays();

    const std::string key = text::lowercased(trimmedName);
    const std::vector<SavedLayout> existingLayouts = profileStore_->layouts(profileID);
    const auto existing =
        std::find_if(existingLayouts.begin(), existingLayouts.end(),
                     [&](const SavedLayout& layout) { return text::lowercased(layout.name) == key; });

    if (existing == existingLayouts.end()) {
        const Date now = clock_();
        SavedLayout layout{.id = Uuid::random(),
                           .profileID = profileID,
                           .name = trimmedName,
                           .kind = kind,
                           .entries = std::move(entries),
                           .savedDisplays = std::move(displays),
                           .createdAt = now,
                           .updatedAt = now};
        profileStore_->addLayout(layout);
        return layout;
    }

    SavedLayout updated = *existing;
    updated.kind = kind;
    updated.entries = std::move(entries);
    updated.savedDisplays = std::move(displays);
    updated.updatedAt = clock_();
    const std::vector<SavedLayout> stored =
        profileStore_->updateLayout(updated.id, kind, updated.entries, updated.savedDisplays);
    // The record as the store now holds it, so the caller sees the name that was kept.
    const auto found = std::find_if(stored.begin(), stored.end(),
                                    [&](const SavedLayout& layout) { return layout.id == updated.id; });
    return found != stored.end() ? *found : updated;
}

std::optional<Uuid> CaptureService::matchedProfileID() const {
    const std::vector<MonitorProfile> profiles = profileStore_->loadProfiles();
    const MatchResult match = matcher_.match(displaySnapshotProvider_->currentSnapshot(), profiles);
    if (const MonitorProfile* profile = match.profile())
        return profile->id;
    return std::nullopt;
}

std::string CaptureService::profileName(const DisplaySnapshotCollection& snapshot) {
    if (snapshot.displayCount() == 1)
        return snapshot.displays.front().isInternal ? "Built-in Display" : "External Display";
    return std::to_string(snapshot.displayCount()) + "-Display Setup";
}

Uuid CaptureService::resolveCaptureProfileID() {
    if (std::optional<Uuid> matched = matchedProfileID())
        return *matched;
    const DisplaySnapshotCollection snapshot = displaySnapshotProvider_->currentSnapshot();
    const std::vector<MonitorProfile> profiles =
        profileStore_->createProfile(profileName(snapshot), matcher_.fingerprint(snapshot));
    if (profiles.empty())
        throw CaptureError::noProfileMatched();
    return profiles.back().id;
}

} // namespace virelo
