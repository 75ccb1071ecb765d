#include "Virelo/platform/x11/Edid.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace virelo {

std::optional<EdidIdentity> parseEdid(std::span<const std::uint8_t> data) {
    constexpr std::size_t blockSize = 128;
    constexpr std::array<std::uint8_t, 8> header{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (data.size() < blockSize || !std::equal(header.begin(), header.end(), data.begin()))
        return std::nullopt;
    auto base = data.first(blockSize);
    if (std::accumulate(base.begin(), base.end(), 0u) % 256 != 0)
        return std::nullopt;
    EdidIdentity identity;
    identity.vendorNumber = (std::uint32_t{base[8]} << 8) | base[9];
    identity.modelNumber = std::uint32_t{base[10]} | (std::uint32_t{base[11]} << 8);
    identity.serialNumber = std::uint32_t{base[12]} | (std::uint32_t{base[13]} << 8) |
                            (std::uint32_t{base[14]} << 16) | (std::uint32_t{base[15]} << 24);
    return identity;
}

bool isBuiltinOutputName(std::string_view outputName) {
    for (std::string_view prefix : {"eDP", "LVDS", "DSI"})
        if (outputName.starts_with(prefix))
            return true;
    return false;
}

} // namespace virelo
