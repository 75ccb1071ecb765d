#pragma once

#include <string>

namespace virelo {

// Hands a link to the desktop's default handler for it (a browser, a file manager, a settings tool).
class LinkOpener {
public:
    virtual ~LinkOpener() = default;

    // false when no handler took the link; nothing else is reported.
    virtual bool openLink(const std::string& url) = 0;
};

} // namespace virelo
