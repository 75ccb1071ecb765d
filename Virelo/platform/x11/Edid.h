#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace virelo {

// The identity numbers of a display from the base block of its EDID.
struct EdidIdentity {
    std::uint32_t vendorNumber = 0; // the manufacturer id as stored, big-endian (bytes 8-9)
    std::uint32_t modelNumber = 0;  // product code, little-endian (bytes 10-11)
    // Little-endian (bytes 12-15); when those hold 0 or 0x01010101, the number of the text of the
    // display-product-serial descriptor (see descriptorSerial); 0 when the display has neither.
    std::uint32_t serialNumber = 0;

    bool operator==(const EdidIdentity&) const = default;
};

// Absent unless the data starts with a whole base block (128 bytes) with the EDID header and a
// valid checksum; extension blocks after it are ignored.
std::optional<EdidIdentity> parseEdid(std::span<const std::uint8_t> data);

// A stable 32-bit number (FNV-1a) of the text of the display-product-serial descriptor (tag 0xFF)
// of a base block, its line feed and padding left out; absent without one or with a blank text.
std::optional<std::uint32_t> descriptorSerial(std::span<const std::uint8_t> base);

// Outputs wired to a panel inside the machine (embedded DisplayPort, LVDS, MIPI DSI).
bool isBuiltinOutputName(std::string_view outputName);

} // namespace virelo
