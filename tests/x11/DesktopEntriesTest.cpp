#include "Virelo/platform/x11/DesktopEntries.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace virelo;

TEST(DesktopEntries, ParsesApplicationEntriesWithTheLocalisedName) {
    const char* text = "# comment\n"
                       "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Files\n"
                       "Name[de]=Dateien\n"
                       "Name[de_AT]=Dateien (AT)\n"
                       "StartupWMClass = Nautilus\\s2 \n"
                       "[Desktop Action new]\n"
                       "Name=New Window\n";
    struct Case {
        const char* locale;
        const char* name;
    };
    for (auto [locale, name] : {Case{"C", "Files"}, Case{"de_DE.UTF-8", "Dateien"},
                                Case{"de_AT.UTF-8@euro", "Dateien (AT)"}, Case{"fr_FR.UTF-8", "Files"}}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(DesktopEntries::parse(text, "org.gnome.Nautilus", locale),
                  (DesktopEntry{"org.gnome.Nautilus", name, "Nautilus 2"}));
    }
}

TEST(DesktopEntries, EntriesThatAreNoShownApplicationGiveNothing) {
    for (const char* text :
         {"[Desktop Entry]\nType=Link\nName=Site\n",
          "[Desktop Entry]\nType=Application\nHidden=true\nName=X\n", "[Desktop Entry]\nType=Application\n",
          "[Other]\nType=Application\nName=X\n[Desktop Entry]\n", "Type=Application\nName=X\n", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DesktopEntries::parse(text, "id", "C"), std::nullopt);
    }
}

TEST(DesktopEntries, EarlierFoldersHideLaterOnesAndSubfoldersJoinIdsWithDashes) {
    auto base = std::filesystem::temp_directory_path() / ("virelo-entries-" + std::to_string(::getpid()));
    auto user = base / "user", system = base / "system";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(system / "kde");
    std::ofstream(user / "editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Mine\nStartupWMClass=Ed\n";
    std::ofstream(system / "editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Theirs\nStartupWMClass=Ed\n";
    std::ofstream(system / "kde" / "konsole.desktop") << "[Desktop Entry]\nType=Application\nName=Konsole\n";
    // A hidden user entry takes a system entry away.
    std::ofstream(user / "viewer.desktop") << "[Desktop Entry]\nType=Application\nName=V\nHidden=true\n";
    std::ofstream(system / "viewer.desktop") << "[Desktop Entry]\nType=Application\nName=Viewer\n";

    DesktopEntries entries({user, system}, "C");
    EXPECT_EQ(entries.byId("editor"), (DesktopEntry{"editor", "Mine", "Ed"}));
    EXPECT_EQ(entries.byStartupWMClass("Ed")->name, "Mine");
    EXPECT_EQ(entries.byId("kde-konsole")->name, "Konsole");
    EXPECT_EQ(entries.byId("viewer"), std::nullopt);
    EXPECT_EQ(entries.byStartupWMClass("ed"), std::nullopt);
    std::filesystem::remove_all(base);
}

TEST(DesktopEntries, AnApplicationInstalledLaterIsFoundOnceItsFolderIsLookedAtAgain) {
    auto base = std::filesystem::temp_directory_path() / ("virelo-installed-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    DesktopEntries entries({base, base / "not-there"}, "C");
    EXPECT_EQ(entries.byId("editor"), std::nullopt);
    std::ofstream(base / "editor.desktop") << "[Desktop Entry]\nType=Application\nName=Ed\n";
    // The folders are looked at again at most once a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(entries.byId("editor"), (DesktopEntry{"editor", "Ed", std::nullopt}));
    std::filesystem::remove(base / "editor.desktop");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(entries.byId("editor"), std::nullopt);
    std::filesystem::remove_all(base);
}
