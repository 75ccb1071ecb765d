#include "Virelo/settings/SettingsPane.h"

#include <gtest/gtest.h>
#include <string>

using namespace virelo;

TEST(SettingsPane, RawValuesRoundTripInSidebarOrder) {
    std::string order;
    for (SettingsPane pane : allSettingsPanes) {
        EXPECT_EQ(settingsPaneFromRaw(rawValue(pane)), pane);
        order += std::string(rawValue(pane)) + " ";
    }
    EXPECT_EQ(order, "layouts automation shortcuts apps advanced ");
}

TEST(SettingsPane, BuildingFromTextAcceptsOnlyTheExactRawValues) {
    EXPECT_EQ(settingsPaneFromRaw("apps"), SettingsPane::apps);
    for (const char* text : {"Apps", "APPS", " apps", "apps ", "", "layout", "Advanced"})
        EXPECT_EQ(settingsPaneFromRaw(text), std::nullopt) << text;
}

TEST(SettingsPane, TitlesSubtitlesAndSymbols) {
    EXPECT_EQ(title(SettingsPane::layouts), "Layouts");
    EXPECT_EQ(subtitle(SettingsPane::layouts),
              "Save, rename, and organize layouts for the setup Virelo sees right now.");
    EXPECT_EQ(systemImage(SettingsPane::automation), "bolt.badge.clock");
    EXPECT_EQ(title(SettingsPane::apps), "Apps");
    EXPECT_EQ(systemImage(SettingsPane::advanced), "wrench.and.screwdriver");
    EXPECT_EQ(subtitle(SettingsPane::advanced),
              "Permissions, diagnostics, and troubleshooting tools for restore behavior.");
}
