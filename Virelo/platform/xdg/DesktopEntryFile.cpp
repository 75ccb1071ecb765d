#include "Virelo/platform/xdg/DesktopEntryFile.h"

#include <set>

namespace virelo {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Well-formed UTF-8 without NUL or other control characters but the tab.
bool isTextLine(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\t') || lead == 0x7f)
                return false;
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > line.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
            (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "Name" or "Name[de_DE@euro]".
bool isKey(std::string_view key) {
    const auto bracket = key.find('[');
    const std::string_view name = key.substr(0, bracket);
    if (name.empty())
        return false;
    for (char c : name)
        if (!isKeyCharacter(c))
            return false;
    if (bracket == std::string_view::npos)
        return true;
    const std::string_view locale = key.substr(bracket + 1);
    return locale.size() >= 2 && locale.back() == ']' &&
           locale.substr(0, locale.size() - 1).find_first_of("[]") == std::string_view::npos;
}

} // namespace

std::optional<DesktopEntryFile> DesktopEntryFile::parse(std::string_view text) {
    DesktopEntryFile entry;
    std::set<std::string, std::less<>> groups;
    std::string group;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!isTextLine(line))
            return std::nullopt;
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::string_view name = line.substr(1, line.size() - 1);
            if (line.size() < 3 || line.back() != ']' ||
                name.substr(0, name.size() - 1).find_first_of("[]") != std::string_view::npos)
                return std::nullopt;
            group = std::string(name.substr(0, name.size() - 1));
            if ((groups.empty() && group != "Desktop Entry") || !groups.insert(group).second)
                return std::nullopt;
            continue;
        }
        const auto equals = line.find('=');
        if (group.empty() || equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (!isKey(key))
            return std::nullopt;
        if (group == "Desktop Entry" &&
            !entry.keys_.emplace(std::string(key), std::string(trimmed(line.substr(equals + 1)))).second)
            return std::nullopt;
    }
    if (groups.empty())
        return std::nullopt;
    return entry;
}

std::optional<std::string> DesktopEntryFile::value(std::string_view key) const {
    if (auto it = keys_.find(key); it != keys_.end())
        return it->second;
    return std::nullopt;
}

std::optional<std::vector<std::string>> desktopEntryExecArguments(std::string_view value) {
    // The escapes of every string value first.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            unescaped += ' ';
            break;
        case 'n':
            unescaped += '\n';
            break;
        case 't':
            unescaped += '\t';
            break;
        case 'r':
            unescaped += '\r';
            break;
        case '\\':
            unescaped += '\\';
            break;
        default:
            unescaped += '\\';
            unescaped += value[i];
        }
    }

    std::vector<std::string> arguments;
    std::optional<std::string> current;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (current)
                arguments.push_back(std::move(*current));
            current.reset();
        } else if (c == '"') {
            if (!current)
                current.emplace();
            for (++i;; ++i) {
                if (i == unescaped.size())
                    return std::nullopt;
                if (unescaped[i] == '"')
                    break;
                if (unescaped[i] == '\\' && i + 1 < unescaped.size() &&
                    std::string_view("\"`$\\").find(unescaped[i + 1]) != std::string_view::npos)
                    ++i;
                *current += unescaped[i];
            }
        } else {
            if (!current)
                current.emplace();
            *current += c;
        }
    }
    if (current)
        arguments.push_back(std::move(*current));
    // "%%" is a literal "%", quoted or not.
    for (std::string& argument : arguments) {
        std::string literal;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            literal += argument[i];
            if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%')
                ++i;
        }
        argument = std::move(literal);
    }
    return arguments;
}

} // namespace virelo
