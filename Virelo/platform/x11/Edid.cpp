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
    // Many panels leave the numeric serial blank (0, or 1 in every byte) and write the unit's
    // serial as text into a display descriptor instead.
    if (identity.serialNumber == 0 || identity.serialNumber == 0x01010101)
        identity.serialNumber = descriptorSerial(base).value_or(0);
    return identity;
}

std::optional<std::uint32_t> descriptorSerial(std::span<const std::uint8_t> base) {
    constexpr std::size_t firstDescriptor = 54, descriptorSize = 18, descriptorCount = 4;
    constexpr std::uint8_t productSerialTag = 0xFF;
    if (base.size() < firstDescriptor + descriptorSize * descriptorCount)
        return std::nullopt;
    for (std::size_t i = 0; i < descriptorCount; ++i) {
        auto d = base.subspan(firstDescriptor + i * descriptorSize, descriptorSize);
        // A display descriptor has a zero pixel clock where a timing descriptor has its own.
        if (d[0] != 0 || d[1] != 0 || d[2] != 0 || d[3] != productSerialTag)
            continue;
        // Up to 13 characters, ended by a line feed and padded with blanks.
        auto text = d.subspan(5);
        std::size_t length = 0;
        while (length < text.size() && text[length] != 0x0A && text[length] != 0x00)
            ++length;
        while (length > 0 && text[length - 1] == 0x20)
            --length;
        std::size_t start = 0;
        while (start < length && text[start] == 0x20)
            ++start;
        if (start == length)
            return std::nullopt;
        // 32-bit FNV-1a: stable across runs and machines, and any changed character changes it.
        std::uint32_t hash = 2166136261u;
        for (std::size_t k = start; k < length; ++k) {
            hash ^= text[k];
            hash *= 16777619u;
        }
        return hash;
    }
    return std::nullopt;
}

bool isBuiltinOutputName(std::string_view outputName) {
    for (std::string_view prefix : {"eDP", "LVDS", "DSI"})
        if (outputName.starts_with(prefix))
            return true;
    return false;
}

} // namespace virelo
