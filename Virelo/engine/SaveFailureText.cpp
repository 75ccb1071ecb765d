#include "Virelo/engine/SaveFailureText.h"

#include "Virelo/data/ProfileStoreError.h"
#include "Virelo/data/StoreMigrationError.h"
#include "Virelo/engine/CaptureError.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace virelo {

namespace {

std::string captureText(const CaptureError& error) {
    switch (error.kind()) {
    case CaptureError::Kind::emptyLayoutName:
        return "The layout name is empty.";
    case CaptureError::Kind::nameTooLong:
        return "The layout name is longer than 50 characters.";
    case CaptureError::Kind::noWindowsFound:
        return "No windows to save were found.";
    case CaptureError::Kind::noProfileMatched:
        return "No display setup matches the connected displays.";
    }
    return error.what();
}

std::string storeText(const ProfileStoreError& error) {
    switch (error.kind()) {
    case ProfileStoreError::Kind::profileNotFound:
        return "The display setup " + error.id().text() + " no longer exists.";
    case ProfileStoreError::Kind::layoutNotFound:
        return "The layout " + error.id().text() + " no longer exists.";
    case ProfileStoreError::Kind::emptyProfileName:
        return "The display setup name is empty.";
    case ProfileStoreError::Kind::emptyLayoutName:
        return "The layout name is empty.";
    }
    return error.what();
}

} // namespace

std::string saveFailureText(const std::exception& error) {
    if (const auto* capture = dynamic_cast<const CaptureError*>(&error))
        return captureText(*capture);
    if (const auto* store = dynamic_cast<const ProfileStoreError*>(&error))
        return storeText(*store);
    if (const auto* migration = dynamic_cast<const StoreMigrationError*>(&error)) {
        if (migration->kind() == StoreMigrationError::Kind::unsupportedVersion)
            return "A data file has schema version " + std::to_string(migration->foundVersion()) +
                   ", which this version of Virelo cannot read.";
        return "A data file cannot be read: " + migration->description();
    }
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        // "filesystem error: cannot write: No space left on device [/path]" less its first words.
        constexpr std::string_view prefix = "filesystem error: ";
        std::string_view text = error.what();
        if (text.starts_with(prefix))
            text.remove_prefix(prefix.size());
        std::string sentence(text);
        if (!sentence.empty())
            sentence.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence.front())));
        return sentence;
    }
    return error.what();
}

} // namespace virelo
