#include "Virelo/platform/x11/Edid.h"

#include "support/TestDesktop.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::readHexFixture;

TEST(Edid, RecordedBlockGivesVendorModelAndSerial) {
    auto edid = readHexFixture("dell-u2415.edid.hex");
    // Manufacturer "DEL" packs to 0x10AC.
    EXPECT_EQ(parseEdid(edid), (EdidIdentity{0x10AC, 0xA0C4, 0x4C4C3533}));

    auto withExtension = edid;
    withExtension.resize(256, 0x5A); // an extension block with a broken checksum does not matter
    EXPECT_EQ(parseEdid(withExtension), parseEdid(edid));

    EXPECT_EQ(parseEdid(readHexFixture("lg-1600x900.edid.hex")), (EdidIdentity{0x1E6D, 0x5B0B, 0}));
}

TEST(Edid, BlankNumericSerialFallsBackToTheProductSerialDescriptor) {
    // Two units of one model: 01 01 01 01 in the serial bytes, the real serial only as text.
    auto a = readHexFixture("twin-a.edid.hex");
    auto b = readHexFixture("twin-b.edid.hex");
    auto first = parseEdid(a);
    auto second = parseEdid(b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->modelNumber, second->modelNumber);
    EXPECT_NE(first->serialNumber, second->serialNumber) << "the texts differ in their last character";
    // Stored in saved setups, so the number must never change: FNV-1a of "H4ZR300123".
    EXPECT_EQ(first->serialNumber, 0xF448D0D2u);
    EXPECT_EQ(parseEdid(readHexFixture("twin-zero-serial.edid.hex"))->serialNumber, first->serialNumber)
        << "0 is as blank as 0x01010101";

    // A descriptor of blanks says nothing.
    auto blank = a;
    std::fill(blank.begin() + 72 + 5, blank.begin() + 72 + 18, 0x20);
    std::uint8_t sum = 0;
    for (int i = 0; i < 127; ++i)
        sum = static_cast<std::uint8_t>(sum + blank[i]);
    blank[127] = static_cast<std::uint8_t>(256 - sum);
    EXPECT_EQ(parseEdid(blank)->serialNumber, 0u);
}

TEST(Edid, DamagedDataGivesNothing) {
    auto edid = readHexFixture("dell-u2415.edid.hex");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
    };
    auto badChecksum = edid;
    badChecksum[127] ^= 1;
    auto badHeader = edid;
    badHeader[0] = 0xFF;
    badHeader[127] = static_cast<std::uint8_t>(badHeader[127] - 0xFF); // checksum still valid
    std::vector<Case> cases{
        {"empty", {}},
        {"truncated", std::vector<std::uint8_t>(edid.begin(), edid.begin() + 127)},
        {"bad checksum", badChecksum},
        {"bad header", badHeader},
        {"zeros", std::vector<std::uint8_t>(128, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseEdid(c.data), std::nullopt);
    }
}

TEST(Edid, OnlyPanelConnectorsAreBuiltIn) {
    struct Case {
        const char* name;
        bool builtin;
    };
    for (auto [name, builtin] :
         {Case{"eDP-1", true}, Case{"eDP1", true}, Case{"LVDS-1", true}, Case{"LVDS1", true},
          Case{"DSI-1", true}, Case{"DP-1", false}, Case{"HDMI-A-1", false}, Case{"DUMMY0", false},
          Case{"VGA-1", false}, Case{"", false}, Case{"edp-1", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(isBuiltinOutputName(name), builtin);
    }
}
