#include "Virelo/settings/ExclusionListModel.h"

#include "Virelo/foundation/Text.h"

#include <algorithm>
#include <memory>
#include <unicode/regex.h>

namespace virelo {

namespace {

// The identifiers applications have here (desktop-entry ids such as "debian-xterm", WM_CLASS classes
// such as "XClock", reverse-DNS application ids) share no shape beyond being one word.
const icu::RegexPattern& applicationIdentifierPattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8("^[^\\p{White_Space}\\p{Cc}]+$"), 0, parseError, status));
        if (U_FAILURE(status))
            std::abort(); // a constant pattern; only a broken ICU gets here
        return compiled;
    }();
    return *pattern;
}

} // namespace

ExclusionListModel::ExclusionListModel(const SettingsStore& settingsStore, const Workspace* workspace)
    : settingsStore_(settingsStore), workspace_(workspace) {}

bool ExclusionListModel::isApplicationIdentifier(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    std::unique_ptr<icu::RegexMatcher> matcher(applicationIdentifierPattern().matcher(subject, status));
    if (U_FAILURE(status))
        return false;
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

void ExclusionListModel::loadExclusions() {
    try {
        excludedBundleIDs_ = settingsStore_.load().excludedBundleIDs;
    } catch (const std::exception&) {
        excludedBundleIDs_.clear();
    }
}

void ExclusionListModel::persistExclusions() {
    try {
        AppSettings settings = settingsStore_.load();
        settings.excludedBundleIDs = excludedBundleIDs_;
        settingsStore_.save(settings);
    } catch (const std::exception&) {
        loadExclusions();
    }
}

bool ExclusionListModel::canAddBundleID(std::string_view typed) const {
    const std::string candidate = text::trimmed(typed);
    return !candidate.empty() &&
           std::find(excludedBundleIDs_.begin(), excludedBundleIDs_.end(), candidate) ==
               excludedBundleIDs_.end() &&
           isApplicationIdentifier(candidate);
}

bool ExclusionListModel::addBundleID(std::string_view typed) {
    if (!canAddBundleID(typed))
        return false;
    excludedBundleIDs_.push_back(text::trimmed(typed));
    persistExclusions();
    return true;
}

void ExclusionListModel::removeBundleID(std::string_view bundleID) {
    std::erase(excludedBundleIDs_, bundleID);
    persistExclusions();
}

std::string ExclusionListModel::displayName(std::string_view bundleID) const {
    if (workspace_) {
        for (const RunningApplication& application : workspace_->runningApplications()) {
            if (!application.isTerminated && application.bundleIdentifier &&
                *application.bundleIdentifier == bundleID)
                return application.localizedName ? *application.localizedName : std::string(bundleID);
        }
    }
    // The last non-empty component: "com.example." is "example"; only dots give the identifier.
    std::string_view last;
    std::string_view rest = bundleID;
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string_view component = rest.substr(0, dot);
        if (!component.empty())
            last = component;
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    return std::string(last.empty() ? bundleID : last);
}

} // namespace virelo
