#include "Virelo/data/AppSettings.h"

#include "Virelo/data/RecordCoding.h"

#include <gtest/gtest.h>

using namespace virelo;
using json::Json;

namespace {

Json requiredSwitchesOnly() {
    return Json::parse(R"({"autoRestoreOnConnect": false, "autoRestoreOnDisconnect": true,
                           "autoRestoreOnWake": true, "autoRestoreOnUnlockLogin": false})");
}

} // namespace

TEST(AppSettings, DefaultsAreTheDocumentedValues) {
    const AppSettings defaults = AppSettings::defaults();
    EXPECT_FALSE(defaults.launchAtLogin);
    EXPECT_TRUE(defaults.autoRestoreOnConnect);
    EXPECT_TRUE(defaults.autoRestoreOnDisconnect);
    EXPECT_FALSE(defaults.autoRestoreOnWake);
    EXPECT_FALSE(defaults.autoRestoreOnUnlockLogin);
    EXPECT_TRUE(defaults.clusterExtraAppWindows);
    EXPECT_FALSE(defaults.autoDetectShortcut);
    EXPECT_TRUE(defaults.layoutShortcuts.empty());
    EXPECT_TRUE(defaults.excludedBundleIDs.empty());
}

TEST(AppSettings, DefaultsEncodeEveryKeyButTheAbsentShortcut) {
    Json encoded = toJson(AppSettings::defaults());
    std::vector<std::string> keys;
    for (auto it = encoded.begin(); it != encoded.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"autoRestoreOnConnect", "autoRestoreOnDisconnect",
                                              "autoRestoreOnUnlockLogin", "autoRestoreOnWake",
                                              "clusterExtraAppWindows", "excludedBundleIDs", "launchAtLogin",
                                              "layoutShortcuts"}));
    EXPECT_EQ(encoded["layoutShortcuts"], Json::object());
    EXPECT_EQ(encoded["excludedBundleIDs"], Json::array());
}

TEST(AppSettings, OnlyTheFourSwitchesDecodeWithFallbacksForTheRest) {
    Json object = requiredSwitchesOnly();
    object["someFutureKey"] = Json::array({1, 2});
    AppSettings expected;
    expected.autoRestoreOnConnect = false;
    expected.autoRestoreOnWake = true;
    EXPECT_EQ(json::decode<AppSettings>(object), expected);

    // null reads like a missing key for the lenient fields.
    for (const char* key : {"launchAtLogin", "clusterExtraAppWindows", "autoDetectShortcut",
                            "layoutShortcuts", "excludedBundleIDs"})
        object[key] = nullptr;
    EXPECT_EQ(json::decode<AppSettings>(object), expected);
}

TEST(AppSettings, FullRecordRoundTrips) {
    AppSettings settings{
        .launchAtLogin = true,
        .autoRestoreOnConnect = false,
        .autoRestoreOnDisconnect = false,
        .autoRestoreOnWake = true,
        .autoRestoreOnUnlockLogin = true,
        .clusterExtraAppWindows = false,
        .autoDetectShortcut = KeyCombo(49, KeyCombo::ModifierSet::control | KeyCombo::ModifierSet::command),
        .layoutShortcuts = {{"0F8FAD5B-D9CB-469F-A165-70867728950E",
                             KeyCombo(18, KeyCombo::ModifierSet::control)},
                            {"not a uuid", KeyCombo(19, KeyCombo::ModifierSet::control)}},
        .excludedBundleIDs = {"org.example.b", "org.example.a"},
    };
    EXPECT_EQ(json::decode<AppSettings>(Json::parse(toJson(settings).dump())), settings);
}

TEST(AppSettings, MissingOrNullRequiredSwitchFails) {
    for (const char* key : {"autoRestoreOnConnect", "autoRestoreOnDisconnect", "autoRestoreOnWake",
                            "autoRestoreOnUnlockLogin"}) {
        SCOPED_TRACE(key);
        Json missing = requiredSwitchesOnly();
        missing.erase(key);
        EXPECT_THROW(json::decode<AppSettings>(missing), json::DecodingError);
        Json null = requiredSwitchesOnly();
        null[key] = nullptr;
        EXPECT_THROW(json::decode<AppSettings>(null), json::DecodingError);
    }
}

TEST(AppSettings, WrongJsonTypeFailsForEveryKey) {
    struct Case {
        const char* key;
        Json value;
    };
    const Case cases[] = {
        {"launchAtLogin", "yes"},
        {"launchAtLogin", 1},
        {"autoRestoreOnWake", 0},
        {"clusterExtraAppWindows", "true"},
        {"autoDetectShortcut", 5},
        {"autoDetectShortcut", Json::parse(R"({"keyCode": 40})")},
        {"layoutShortcuts", Json::array()},
        {"layoutShortcuts", Json::parse(R"({"A": {"keyCode": 40, "modifiers": "control"}})")},
        {"excludedBundleIDs", "org.example.a"},
        {"excludedBundleIDs", Json::array({"org.example.a", 7})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        Json object = requiredSwitchesOnly();
        object[c.key] = c.value;
        EXPECT_THROW(json::decode<AppSettings>(object), json::DecodingError);
    }
    EXPECT_THROW(json::decode<AppSettings>(Json::array()), json::DecodingError);
}
