#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// A desktop entry file as the Desktop Entry rules define it, reduced to the keys of its
// "Desktop Entry" group.
class DesktopEntryFile {
public:
    // Absent when the text is no desktop entry: not UTF-8 (a NUL byte included), a line that is
    // neither blank, a comment, a group header nor a key=value pair, a key outside any group, a
    // first group other than [Desktop Entry], a group given twice or a key given twice in it.
    static std::optional<DesktopEntryFile> parse(std::string_view text);

    // The value of a key of the [Desktop Entry] group as written (escapes kept); absent when the
    // group has no such key.
    std::optional<std::string> value(std::string_view key) const;

private:
    std::map<std::string, std::string, std::less<>> keys_;
};

// The arguments of an Exec value: the string escapes undone, then the quoting, with "%%" read as
// "%". Absent when a quoted argument is not closed.
std::optional<std::vector<std::string>> desktopEntryExecArguments(std::string_view value);

} // namespace virelo
