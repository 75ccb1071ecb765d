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
    std::uint32_t serialNumber = 0; // little-endian (bytes 12-15); 0 when the display has none

    bool operator==(const EdidIdentity&) const = default;
};

// Absent unless the data starts with a whole base block (128 bytes) with the EDID header and a
// valid checksum; extension blocks after it are ignored.
std::optional<EdidIdentity> parseEdid(std::span<const std::uint8_t> data);

// Outputs wired to a panel inside the machine (embedded DisplayPort, LVDS, MIPI DSI).
bool isBuiltinOutputName(std::string_view outputName);

} // namespace virelo
