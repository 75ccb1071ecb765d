#include "Virelo/platform/xdg/AppSupportPaths.h"

#include "Virelo/platform/posix/Files.h"

namespace virelo {

AppSupportPaths AppSupportPaths::standard(const xdg::EnvironmentLookup& environment) {
    if (auto dataHome = xdg::dataHome(environment))
        return AppSupportPaths(*dataHome / "Virelo");
    return AppSupportPaths(std::filesystem::path("/") / "Virelo");
}

const std::filesystem::path& AppSupportPaths::ensureRootDirectory() const {
    // symlink_status: a dangling link counts as an existing item, so nothing is created behind it.
    if (!std::filesystem::exists(std::filesystem::symlink_status(rootURL_)))
        files::createPrivateDirectories(rootURL_);
    return rootURL_;
}

} // namespace virelo
