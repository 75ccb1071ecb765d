#include "Virelo/platform/xdg/XdgLoginItems.h"

#include "tests/support/TemporaryFolder.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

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
        std::optional<std::string> content; // absent: no entry
        LoginItemStatus expected;
    };
    const std::string head = "[Desktop Entry]\nType=Application\nExec=/usr/local/bin/virelo\n";
    const std::string random = [] {
        std::string bytes;
        std::uint32_t state = 7;
        for (int i = 0; i < 300; ++i) {
            state = state * 1103515245 + 12345;
            bytes += static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    const Case cases[]{
        {"no entry", std::nullopt, LoginItemStatus::notRegistered},
        {"a plain entry", head, LoginItemStatus::enabled},
        {"with comments, blank lines and CRLF",
         "# autostart\r\n\r\n[Desktop Entry]\r\nType = Application\r\nName[de]=Virelo\r\n"
         "Exec=\"/usr/local/bin/virelo\" --quiet\r\n",
         LoginItemStatus::enabled},
        {"switched on", head + "X-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
        {"hidden", head + "Hidden=true\n", LoginItemStatus::notFound},
        {"hidden, with blanks", head + "  Hidden = true \n", LoginItemStatus::notFound},
        {"switched off", head + "X-GNOME-Autostart-enabled=false\n", LoginItemStatus::notFound},
        {"Hidden=false", head + "Hidden=false\n", LoginItemStatus::enabled},
        {"hidden only in another group", head + "[Desktop Action x]\nHidden=true\n",
         LoginItemStatus::enabled},
        {"a commented-out key", head + "# Hidden=true\n", LoginItemStatus::enabled},
        // Not a desktop entry at all.
        {"random bytes", random, LoginItemStatus::notFound},
        {"NUL bytes", std::string(200, '\0'), LoginItemStatus::notFound},
        {"a NUL byte in a line", head + "Name=Vi" + std::string(1, '\0') + "relo\n",
         LoginItemStatus::notFound},
        {"empty", "", LoginItemStatus::notFound},
        {"no group", "Type=Application\nExec=/usr/local/bin/virelo\n", LoginItemStatus::notFound},
        {"another group first", "[Other]\n" + head, LoginItemStatus::notFound},
        {"the group twice", head + "[Desktop Entry]\n", LoginItemStatus::notFound},
        {"a key twice", head + "Exec=/usr/local/bin/virelo\n", LoginItemStatus::notFound},
        {"a line that is no key", head + "just words\n", LoginItemStatus::notFound},
        {"a broken group header", head + "[Desktop Action\n", LoginItemStatus::notFound},
        {"not UTF-8", head + "Name=\xff\xfe\n", LoginItemStatus::notFound},
        {"no Type", "[Desktop Entry]\nExec=/usr/local/bin/virelo\n", LoginItemStatus::notFound},
        {"a Link", "[Desktop Entry]\nType=Link\nExec=/usr/local/bin/virelo\n", LoginItemStatus::notFound},
        // Not this program.
        {"no Exec", "[Desktop Entry]\nType=Application\n", LoginItemStatus::notFound},
        {"another path", "[Desktop Entry]\nType=Application\nExec=/opt/old/virelo\n",
         LoginItemStatus::notFound},
        {"a bare name", "[Desktop Entry]\nType=Application\nExec=virelo\n", LoginItemStatus::notFound},
        {"an open quote", "[Desktop Entry]\nType=Application\nExec=\"/usr/local/bin/virelo\n",
         LoginItemStatus::notFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Autostart autostart;
        if (c.content)
            TemporaryFolder::write(autostart.entry, *c.content);
        EXPECT_EQ(autostart.items.mainApplicationStatus(), c.expected);
    }
}

TEST(XdgLoginItems, ExecReadsBackThePathItWasWrittenWith) {
    for (const std::string path : {"/usr/bin/virelo", "/opt/my apps/virelo", R"(/opt/say "hi"/virelo)",
                                   R"(/opt/back\slash/virelo)", "/opt/$HOME/virelo", "/opt/100%/virelo",
                                   "/opt/it's/virelo", "/opt/line\nbreak/virelo", "/opt/`tick`/virelo"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(desktopEntryExecArguments(desktopEntryExecArgument(path)), std::vector<std::string>{path});
        Autostart autostart;
        XdgLoginItems items(autostart.entry, path);
        items.registerMainApplication();
        EXPECT_EQ(items.mainApplicationStatus(), LoginItemStatus::enabled);
    }
    EXPECT_EQ(desktopEntryExecArguments(R"(a\s"b c" %%U %U)"),
              (std::vector<std::string>{"a", "b c", "%U", "%U"}));
}

TEST(XdgLoginItems, AnEntryNamingThisProgramThroughALinkIsEnabled) {
    Autostart autostart;
    TemporaryFolder bin;
    TemporaryFolder::write(bin / "real-virelo", "");
    std::filesystem::create_symlink(bin / "real-virelo", bin / "virelo");
    XdgLoginItems items(autostart.entry, (bin / "real-virelo").string());
    TemporaryFolder::write(autostart.entry,
                           "[Desktop Entry]\nType=Application\nExec=" + (bin / "virelo").string() + "\n");
    EXPECT_EQ(items.mainApplicationStatus(), LoginItemStatus::enabled);
}

TEST(XdgLoginItems, SpecialFilesAndHugeFilesAreNotFoundWithoutBlocking) {
    Autostart fifo;
    std::filesystem::create_directories(fifo.folder);
    ASSERT_EQ(::mkfifo(fifo.entry.c_str(), 0600), 0);
    EXPECT_EQ(fifo.items.mainApplicationStatus(), LoginItemStatus::notFound);
    try {
        fifo.items.registerMainApplication();
        FAIL() << "registered over a FIFO";
    } catch (const LoginItemError& error) {
        EXPECT_EQ(error.reason(), "Not a regular file");
    }
    EXPECT_EQ(std::filesystem::status(fifo.entry).type(), std::filesystem::file_type::fifo);
    fifo.items.unregisterMainApplication(); // what is not ours may still go when the user says so
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(fifo.entry)));

    Autostart endless;
    std::filesystem::create_directories(endless.folder);
    std::filesystem::create_symlink("/dev/zero", endless.entry);
    EXPECT_EQ(endless.items.mainApplicationStatus(), LoginItemStatus::notFound);

    Autostart huge;
    TemporaryFolder::write(huge.entry, "[Desktop Entry]\nType=Application\nExec=/usr/local/bin/virelo\n# " +
                                           std::string(XdgLoginItems::maxEntryBytes, 'x') + "\n");
    EXPECT_EQ(huge.items.mainApplicationStatus(), LoginItemStatus::notFound);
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
    EXPECT_EQ(std::filesystem::status(autostart.folder).permissions(), std::filesystem::perms(0700));
    EXPECT_EQ(std::filesystem::status(autostart.entry).permissions(), std::filesystem::perms(0600));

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
