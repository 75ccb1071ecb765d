#pragma once

#include "Virelo/platform/LinkOpener.h"

namespace virelo {

// Opens links with the desktop's default handler (xdg-open and the portal, through QDesktopServices).
class QtLinkOpener final : public LinkOpener {
public:
    // A text that is not a valid URL is refused without asking the desktop.
    bool openLink(const std::string& url) override;
};

} // namespace virelo
