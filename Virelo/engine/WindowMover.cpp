#include "Virelo/engine/WindowMover.h"

#include "Virelo/engine/AXWindowReader.h"
#include "Virelo/foundation/Text.h"

#include <cmath>

namespace virelo {

namespace {

std::string formatRounded(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Adding 0.0 turns a rounded -0 into 0.
    return text::fixedDecimals(std::round(value) + 0.0, 0);
}

std::string quotedTitle(const std::string& title) {
    std::string trimmed = text::trimmed(title);
    return trimmed.empty() ? "<empty>" : "\"" + trimmed + "\"";
}

bool isUnsafe(const Rect& target, double limit) {
    if (!target.isFinite())
        return true;
    return target.width <= 0 || target.height <= 0 || std::abs(target.x) > limit ||
           std::abs(target.y) > limit || target.width > limit || target.height > limit;
}

} // namespace

std::string WindowMover::describeFrame(const Rect& frame) {
    return formatRounded(frame.x) + "," + formatRounded(frame.y) + " " +
           formatRounded(std::abs(frame.width)) + "x" + formatRounded(std::abs(frame.height));
}

std::string WindowMover::axErrorName(AXError code) {
    switch (code) {
    case AXError::success:
        return "success";
    case AXError::failure:
        return "failure";
    case AXError::illegalArgument:
        return "illegalArgument";
    case AXError::invalidUIElement:
        return "invalidUIElement";
    case AXError::invalidUIElementObserver:
        return "invalidUIElementObserver";
    case AXError::cannotComplete:
        return "cannotComplete";
    case AXError::attributeUnsupported:
        return "attributeUnsupported";
    case AXError::actionUnsupported:
        return "actionUnsupported";
    case AXError::notificationUnsupported:
        return "notificationUnsupported";
    case AXError::notImplemented:
        return "notImplemented";
    case AXError::notificationAlreadyRegistered:
        return "notificationAlreadyRegistered";
    case AXError::notificationNotRegistered:
        return "notificationNotRegistered";
    case AXError::apiDisabled:
        return "apiDisabled";
    case AXError::noValue:
        return "noValue";
    case AXError::parameterizedAttributeUnsupported:
        return "parameterizedAttributeUnsupported";
    case AXError::notEnoughPrecision:
        return "notEnoughPrecision";
    }
    return "unknown(" + std::to_string(static_cast<std::int32_t>(code)) + ")";
}

std::vector<AXWindowCandidate> WindowMover::readCandidates(const AXValue::List& windows) const {
    AXWindowReader reader(*accessibility_);
    std::vector<AXWindowCandidate> candidates;
    candidates.reserve(windows.size());
    for (const AXValue& item : windows) {
        // Only elements can be moved; anything else in the list is not a window.
        const AXElement* element = item.element();
        if (!element)
            continue;
        auto description = reader.describe(*element);
        AXWindowCandidate& candidate = candidates.emplace_back(); // made in place: its texts move once
        candidate.element = *element;
        if (description.position && description.size)
            candidate.frame = Rect{description.position->x, description.position->y, description.size->width,
                                   description.size->height};
        candidate.title = std::move(description.title).value_or(std::string());
        candidate.role = std::move(description.role);
        candidate.subrole = std::move(description.subrole);
    }
    return candidates;
}

WindowMoveOutcome WindowMover::moveWindow(std::int32_t pid, const SavedLayoutEntry& entry,
                                          const WindowInfo& window, const Rect& target) {
    if (isUnsafe(target, coordinateSanityLimit_))
        return WindowMoveOutcome::failed("Rejected unsafe target frame " + describeFrame(target));

    auto [known, first] = applications_.try_emplace(pid);
    Application& application = known->second;
    if (first)
        application.list =
            accessibility_->copyAttributeValue(accessibility_->applicationElement(pid), axattr::windows);
    const AXCopyResult& list = application.list;
    auto unavailable = [&](AXError code, const std::string& detail) {
        std::string prefix = code == AXError::apiDisabled ? "Accessibility access is disabled for Virelo"
                                                          : "AX window list unavailable";
        return WindowMoveOutcome::failed(prefix + " for pid " + std::to_string(pid) +
                                         "; result=" + axErrorName(code) + " | " + detail);
    };
    if (list.result != AXError::success)
        return unavailable(
            list.result, "valueType=" + (list.value ? std::to_string(list.value->typeIdentifier()) : "nil"));
    if (!list.value)
        return unavailable(AXError::failure, "unexpectedValue=nil");
    const AXValue::List* windows = list.value->list();
    if (!windows)
        return unavailable(AXError::failure, "unexpectedValue=" + list.value->typeName());
    if (windows->empty())
        return WindowMoveOutcome::failed("AX window list empty for pid " + std::to_string(pid) +
                                         "; result=success");

    if (first)
        application.candidates = readCandidates(*windows);
    const std::vector<AXWindowCandidate>& candidates = application.candidates;
    auto chosen = selectTarget(candidates, entry, window, frameMatchTolerance_);
    if (!chosen)
        // Read again, so the text tells the state at the time of failing.
        return WindowMoveOutcome::failed(
            selectionFailureMessage(readCandidates(*windows), entry, window, frameMatchTolerance_));

    // Position and size go together, once; the size counts even when the position was refused.
    const AXElement& element = candidates[*chosen].element;
    AXPoint origin{target.x, target.y};
    AXSize extent{target.width, target.height};
    auto [position, size] = accessibility_->setFrame(element, origin, extent);
    if (position == AXError::success && size == AXError::success) {
        moves_.push_back({{element, origin, extent}, window.title});
        return WindowMoveOutcome::moved();
    }
    std::string refused;
    if (position != AXError::success)
        refused = "position=" + axErrorName(position);
    if (size != AXError::success)
        refused += (refused.empty() ? "" : ", ") + std::string("size=") + axErrorName(size);
    return WindowMoveOutcome::failed("AX move failed for target " + describeFrame(target) + "; " + refused);
}

std::vector<std::optional<std::string>> WindowMover::confirmMoves() {
    std::vector<Move> moves = std::move(moves_);
    moves_.clear();
    applications_.clear();
    if (moves.empty())
        return {};
    std::vector<AXFrameTarget> targets;
    targets.reserve(moves.size());
    for (const auto& move : moves)
        targets.push_back(move.target);
    std::vector<AXArrival> arrivals = accessibility_->awaitFrames(targets, arrivalTimeout(targets.size()));
    std::vector<std::optional<std::string>> failures(moves.size());
    for (std::size_t i = 0; i < moves.size() && i < arrivals.size(); ++i) {
        const AXArrival& arrival = arrivals[i];
        if (arrival.state != AXArrival::State::stopped && arrival.state != AXArrival::State::gone)
            continue;
        const AXFrameTarget& t = moves[i].target;
        std::string failure = "Window " + quotedTitle(moves[i].title) + " did not reach target " +
                              describeFrame({t.position.x, t.position.y, t.size.width, t.size.height});
        if (arrival.state == AXArrival::State::stopped)
            failure += "; it stayed at " + describeFrame({arrival.position.x, arrival.position.y,
                                                          arrival.size.width, arrival.size.height});
        else
            failure += "; it closed";
        failures[i] = std::move(failure);
    }
    // The list keeps its room for the moves of the next restore.
    moves.clear();
    if (moves_.empty())
        moves_.swap(moves);
    return failures;
}

} // namespace virelo
