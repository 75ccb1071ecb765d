#include "Virelo/engine/WindowTargetSelection.h"

#include "Virelo/engine/WindowMover.h"
#include "Virelo/foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace virelo {

namespace {

// A candidate's texts in the form in which the cascade compares them.
struct CandidateMetadata {
    std::string title;
    std::string role;
    std::string subrole;

    auto operator<=>(const CandidateMetadata&) const = default;
};

std::string fold(const std::optional<std::string>& value) {
    return value ? text::comparisonKey(*value) : std::string();
}

bool framesWithin(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance &&
           std::abs(std::abs(a.width) - std::abs(b.width)) < tolerance &&
           std::abs(std::abs(a.height) - std::abs(b.height)) < tolerance;
}

double score(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(std::abs(a.width) - std::abs(b.width)) +
           std::abs(std::abs(a.height) - std::abs(b.height));
}

using Indices = std::vector<std::size_t>;

// Everything the rules compare, each text folded once, and only when a rule gets to it: the frame
// rule decides most moves, and folding a thousand titles per move is what made a restore of many
// windows of one application slow.
class Selection {
public:
    Selection(const std::vector<AXWindowCandidate>& candidates, const SavedLayoutEntry& entry,
              const WindowInfo& window, double tolerance)
        : candidates_(candidates), entry_(entry), window_(window), tolerance_(tolerance) {}

    Indices all() const {
        Indices out(candidates_.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = i;
        return out;
    }

    bool frameMatches(std::size_t i) const {
        const auto& frame = candidates_[i].frame;
        return frame && framesWithin(*frame, window_.frame, tolerance_);
    }
    Indices frameMatches() const {
        return where([&](std::size_t i) { return frameMatches(i); });
    }
    // The one candidate whose frame matches, when exactly one does: the rule that decides most
    // moves, answered without a list.
    std::optional<std::size_t> onlyFrameMatch() const {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < candidates_.size(); ++i)
            if (frameMatches(i)) {
                if (found)
                    return std::nullopt;
                found = i;
            }
        return found;
    }

    bool hasLookupTitle() const { return !lookupTitle().empty(); }

    Indices titleMatches(const Indices& list) const {
        const std::string& title = lookupTitle();
        if (title.empty())
            return {};
        return filtered(list, [&](std::size_t i) { return metadata(i).title == title; });
    }

    Indices roleFilter(const Indices& list) const {
        const std::string& role = savedRole();
        const std::string& subrole = savedSubrole();
        if (role.empty() && subrole.empty())
            return list;
        return filtered(list, [&](std::size_t i) {
            return (role.empty() || metadata(i).role == role) &&
                   (subrole.empty() || metadata(i).subrole == subrole);
        });
    }

    bool cloneTest(const Indices& list) const {
        if (list.empty())
            return false;
        std::size_t first = list.front();
        const auto& firstFrame = candidates_[first].frame;
        return std::all_of(list.begin() + 1, list.end(), [&](std::size_t i) {
            if (metadata(i) != metadata(first))
                return false;
            const auto& frame = candidates_[i].frame;
            if (frame.has_value() != firstFrame.has_value())
                return false;
            return !frame || framesWithin(*frame, *firstFrame, tolerance_);
        });
    }

    bool sharedDescriptionTest(const Indices& group) const {
        if (group.size() < 2)
            return false;
        if (!savedTitle().empty() || !liveTitle().empty() || !savedRole().empty() || !savedSubrole().empty())
            return false;
        std::set<CandidateMetadata> descriptions;
        for (std::size_t i : group)
            descriptions.insert(metadata(i));
        return descriptions.size() == 1;
    }

    std::size_t slotPick(const Indices& list) const {
        std::int64_t slot = std::max<std::int64_t>(entry_.slotIndex.value_or(0), 0);
        std::int64_t last = static_cast<std::int64_t>(list.size()) - 1;
        return list[static_cast<std::size_t>(std::min(slot, last))];
    }

    // Candidates with a frame, best first; equal scores keep candidate order. A frame that gives
    // no finite score (a NaN read) cannot be ranked and is left out.
    std::vector<std::pair<double, std::size_t>> scored() const {
        std::vector<std::pair<double, std::size_t>> out;
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            if (!candidates_[i].frame)
                continue;
            double s = score(*candidates_[i].frame, window_.frame);
            if (std::isfinite(s))
                out.emplace_back(s, i);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }

    std::size_t count() const { return candidates_.size(); }

private:
    static const std::string& once(std::optional<std::string>& known, auto fold) {
        if (!known)
            known = fold();
        return *known;
    }
    const std::string& savedTitle() const {
        return once(savedTitle_, [&] {
            return entry_.windowTitle ? text::comparisonKey(text::cutTitle(*entry_.windowTitle))
                                      : std::string();
        });
    }
    const std::string& liveTitle() const {
        return once(liveTitle_, [&] { return text::comparisonKey(window_.title); });
    }
    const std::string& savedRole() const {
        return once(savedRole_, [&] { return fold(entry_.windowRole); });
    }
    const std::string& savedSubrole() const {
        return once(savedSubrole_, [&] { return fold(entry_.windowSubrole); });
    }
    const std::string& lookupTitle() const { return savedTitle().empty() ? liveTitle() : savedTitle(); }

    const CandidateMetadata& metadata(std::size_t i) const {
        if (metadata_.empty())
            metadata_.resize(candidates_.size());
        auto& known = metadata_[i];
        if (!known) {
            const auto& c = candidates_[i];
            known = CandidateMetadata{text::comparisonKey(c.title), fold(c.role), fold(c.subrole)};
        }
        return *known;
    }

    template <typename Keep> Indices where(Keep keep) const {
        Indices out;
        for (std::size_t i = 0; i < candidates_.size(); ++i)
            if (keep(i))
                out.push_back(i);
        return out;
    }
    template <typename Keep> static Indices filtered(const Indices& list, Keep keep) {
        Indices out;
        std::copy_if(list.begin(), list.end(), std::back_inserter(out), keep);
        return out;
    }

    const std::vector<AXWindowCandidate>& candidates_;
    const SavedLayoutEntry& entry_;
    const WindowInfo& window_;
    double tolerance_;
    mutable std::optional<std::string> savedTitle_, liveTitle_, savedRole_, savedSubrole_;
    mutable std::vector<std::optional<CandidateMetadata>> metadata_; // sized when first needed
};

std::string quotedText(const std::optional<std::string>& value) {
    std::string trimmed = value ? text::trimmed(*value) : std::string();
    if (trimmed.empty())
        return "<empty>";
    return "\"" + trimmed + "\"";
}

} // namespace

std::optional<std::size_t> WindowTargetSelection::select(const std::vector<AXWindowCandidate>& candidates,
                                                         const SavedLayoutEntry& entry,
                                                         const WindowInfo& window, double tolerance) {
    Selection s(candidates, entry, window, tolerance);

    if (auto only = s.onlyFrameMatch())
        return only;
    Indices frames = s.frameMatches();

    if (s.hasLookupTitle()) {
        auto decideByTitle = [&](const Indices& titled) -> std::optional<std::size_t> {
            Indices filtered = s.roleFilter(titled);
            if (filtered.size() == 1)
                return filtered.front();
            if (titled.size() == 1)
                return titled.front();
            return std::nullopt;
        };
        if (frames.size() >= 2)
            if (auto chosen = decideByTitle(s.titleMatches(frames)))
                return chosen;
        if (auto chosen = decideByTitle(s.titleMatches(s.all())))
            return chosen;
    }

    if (frames.size() >= 2) {
        Indices roleFrames = s.roleFilter(frames);
        if (roleFrames.size() == 1)
            return roleFrames.front();
        const Indices& group = roleFrames.empty() ? frames : roleFrames;
        if (s.cloneTest(group) || s.sharedDescriptionTest(group))
            return s.slotPick(group);
    }

    Indices roles = s.roleFilter(s.all());
    if (roles.size() == 1)
        return roles.front();

    auto ranked = s.scored();
    if (!ranked.empty() && ranked[0].first <= nearestFrameScoreLimit &&
        (ranked.size() == 1 || ranked[1].first - ranked[0].first >= nearestFrameLead))
        return ranked[0].second;

    if (s.count() >= 2 && s.cloneTest(s.all()))
        return s.slotPick(s.all());

    if (s.count() == 1)
        return 0;
    return std::nullopt;
}

std::string WindowTargetSelection::failureMessage(const std::vector<AXWindowCandidate>& candidates,
                                                  const SavedLayoutEntry& entry, const WindowInfo& window,
                                                  double tolerance) {
    Selection s(candidates, entry, window, tolerance);
    auto withFrames =
        std::count_if(candidates.begin(), candidates.end(), [](const auto& c) { return c.frame; });
    auto ranked = s.scored();
    std::string nearest = "n/a";
    if (!ranked.empty()) {
        nearest = text::fixedDecimals(ranked.front().first, 1);
    }
    std::string parts[] = {
        "AX target selection failed",
        "candidates=" + std::to_string(candidates.size()),
        "candidatesWithFrames=" + std::to_string(withFrames),
        "frameMatches=" + std::to_string(s.frameMatches().size()),
        "titleMatches=" + std::to_string(s.titleMatches(s.all()).size()),
        "roleMatches=" + std::to_string(s.roleFilter(s.all()).size()),
        "savedTitle=" + quotedText(entry.windowTitle),
        "savedRole=" + quotedText(entry.windowRole),
        "savedSubrole=" + quotedText(entry.windowSubrole),
        "liveTitle=" + quotedText(window.title),
        "liveFrame=" + WindowMover::describeFrame(window.frame),
        "nearestScore=" + nearest,
    };
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty())
            out += " | ";
        out += part;
    }
    return out;
}

} // namespace virelo
