#include "Virelo/platform/xdg/XdgLoginItems.h"

#include "tests/support/TemporaryFolder.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {
// A login item in a temporary config home.
struct Autostart {
    TemporaryFolder config;
    std::filesystem::path folder = config / "autostart";
    std::filesystem::path entry = folder / "com.zarnel.virelo.desktop";
    XdgLoginItems items{entry, "/usr/local/bin/virelo"};
};
} // namespace

TEST(XdgLoginItems, StatusFollowsTheEntry) {
    struct Case {
        const char* what;
        const char* content; // nullptr: no entry
        LoginItemStatus expected;
    };
    const Case cases[]{
        {"no entry", nullptr, LoginItemStatus::notRegistered},
        {"a plain entry", "[Desktop Entry]\nType=Application\nExec=virelo\n", LoginItemStatus::enabled},
        {"switched on", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
        {"hidden", "[Desktop Entry]\nExec=virelo\nHidden=true\n", LoginItemStatus::notFound},
        {"hidden, with blanks", "[Desktop Entry]\n  Hidden = true \n", LoginItemStatus::notFound},
        {"switched off", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::notFound},
        {"Hidden=false", "[Desktop Entry]\nHidden=false\n", LoginItemStatus::enabled},
        {"hidden only in another group", "[Desktop Entry]\nExec=virelo\n[Desktop Action x]\nHidden=true\n",
         LoginItemStatus::enabled},
        {"a commented-out key", "[Desktop Entry]\n# Hidden=true\n", LoginItemStatus::enabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Autostart autostart;
        if (c.content)
            TemporaryFolder::write(autostart.entry, c.content);
        EXPECT_EQ(autostart.items.mainApplicationStatus(), c.expected);
    }
}

TEST(XdgLoginItems, AnUnreadableEntryIsNotFound) {
    Autostart autostart;
    std::filesystem::create_directories(autostart.entry); // a folder where the file should be
    EXPECT_EQ(autostart.items.mainApplicationStatus(), LoginItemStatus::notFound);

    Autostart locked;
    TemporaryFolder::write(locked.entry, "[Desktop Entry]\n");
    std::filesystem::permissions(locked.entry, std::filesystem::perms::none);
    std::filesystem::permissions(locked.config.path(), std::filesystem::perms(0777));
    std::filesystem::permissions(locked.folder, std::filesystem::perms(0777));
    auto code = virelo::testing::runWithoutRoot(
        [&] { return locked.items.mainApplicationStatus() == LoginItemStatus::notFound ? 0 : 1; });
    if (!code)
        GTEST_SKIP() << "cannot drop root";
    EXPECT_EQ(*code, 0);
}

TEST(XdgLoginItems, RegisteringWritesAValidEntryThatStartsThisProgram) {
    Autostart autostart;
    autostart.items.registerMainApplication();
    EXPECT_EQ(autostart.items.mainApplicationStatus(), LoginItemStatus::enabled);
    EXPECT_EQ(TemporaryFolder::read(autostart.entry), "[Desktop Entry]\n"
                                                      "Type=Application\n"
                                                      "Name=Virelo\n"
                                                      "Comment=Puts windows back where they belong on each "
                                                      "display setup\n"
                                                      "Exec=/usr/local/bin/virelo\n"
                                                      "Icon=com.zarnel.virelo\n"
                                                      "Terminal=false\n"
                                                      "X-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(TemporaryFolder::listing(autostart.folder),
              std::vector<std::string>{"com.zarnel.virelo.desktop"});

    autostart.items.unregisterMainApplication();
    EXPECT_EQ(autostart.items.mainApplicationStatus(), LoginItemStatus::notRegistered);
    autostart.items.unregisterMainApplication(); // nothing left to remove
}

TEST(XdgLoginItems, RegisteringOverAHiddenEntryEnablesIt) {
    Autostart autostart;
    TemporaryFolder::write(autostart.entry, "[Desktop Entry]\nHidden=true\n");
    autostart.items.registerMainApplication();
    EXPECT_EQ(autostart.items.mainApplicationStatus(), LoginItemStatus::enabled);
}

TEST(XdgLoginItems, ExecQuotesAndEscapesThePathAsTheDesktopEntryRulesAsk) {
    struct Case {
        std::string path;
        std::string exec;
    };
    const Case cases[]{
        {"/usr/bin/virelo", "/usr/bin/virelo"},
        {"/opt/my apps/virelo", R"("/opt/my apps/virelo")"},
        {R"(/opt/say "hi"/virelo)", R"("/opt/say \\"hi\\"/virelo")"},
        {R"(/opt/back\slash/virelo)", R"("/opt/back\\\\slash/virelo")"},
        {"/opt/$HOME/virelo", R"("/opt/\\$HOME/virelo")"},
        {"/opt/100%/virelo", "/opt/100%%/virelo"},
        {"/opt/it's/virelo", R"("/opt/it's/virelo")"},
        {"/opt/line\nbreak/virelo", R"("/opt/line\nbreak/virelo")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopEntryExecArgument(c.path), c.exec) << c.path;
}

TEST(XdgLoginItems, AFailureCarriesTheSystemsReasonAndWritesNothing) {
    {
        Autostart autostart;
        TemporaryFolder::write(autostart.folder, "a file where the folder should be");
        try {
            autostart.items.registerMainApplication();
            FAIL() << "registered";
        } catch (const LoginItemError& error) {
            EXPECT_TRUE(error.reason() == std::strerror(EEXIST) || error.reason() == std::strerror(ENOTDIR))
                << error.reason();
        }
        EXPECT_EQ(TemporaryFolder::read(autostart.folder), "a file where the folder should be");
    }
    Autostart readOnly;
    TemporaryFolder::write(readOnly.entry, "[Desktop Entry]\nHidden=true\n");
    std::filesystem::permissions(readOnly.config.path(), std::filesystem::perms(0777));
    std::filesystem::permissions(readOnly.folder, std::filesystem::perms(0555));
    auto code = virelo::testing::runWithoutRoot([&] {
        int failures = 0;
        for (bool registering : {true, false}) {
            try {
                registering ? readOnly.items.registerMainApplication()
                            : readOnly.items.unregisterMainApplication();
                ++failures;
            } catch (const LoginItemError& error) {
                failures += error.reason() != std::strerror(EACCES);
            }
        }
        return failures;
    });
    if (!code)
        GTEST_SKIP() << "cannot drop root";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(TemporaryFolder::read(readOnly.entry), "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(TemporaryFolder::listing(readOnly.folder),
              std::vector<std::string>{"com.zarnel.virelo.desktop"});
}
