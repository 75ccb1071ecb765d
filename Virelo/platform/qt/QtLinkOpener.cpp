#include "Virelo/platform/qt/QtLinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace virelo {

bool QtLinkOpener::openLink(const std::string& url) {
    QUrl link(QString::fromStdString(url), QUrl::StrictMode);
    if (!link.isValid() || link.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(link);
}

} // namespace virelo
