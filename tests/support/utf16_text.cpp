/*
 * Turns text into the UTF-16 bytes of a test file. UTF-8 is first decoded to code points, these
 * become 16-bit units, and the units are written out in the byte order asked for, with or without
 * a byte order mark.
 */
#include "tests/support/utf16_text.h"

namespace convdiag::test {

std::string utf16_bytes(std::u16string_view units, ByteOrder order, Bom bom) {
    std::string bytes;
    bytes.reserve(2 * units.size() + 2);
    auto put = [&](char16_t unit) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // The unit 0x0159 becomes the bytes 01 59 in big-endian order and 59 01 in little-endian
        // order.
        if (order == ByteOrder::big) {
            bytes += high;
            bytes += low;
        } else {
            bytes += low;
            bytes += high;
        }
    };
    // The mark goes through put like any other unit, so it shows the order used: FF FE for little,
    // FE FF for big.
    if (bom == Bom::with)
        put(u'\xFEFF');
    for (const char16_t unit : units)
        put(unit);
    return bytes;
}

std::u16string utf16_units(std::span<const char32_t> code_points) {
    std::u16string units;
    units.reserve(code_points.size());
    for (const char32_t cp : code_points) {
        // Code points from 0x10000 up need two units: 0x1F600 less 0x10000 is 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    return units;
}

std::u16string utf16_units(std::string_view utf8) {
    std::u32string code_points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow, and the mask keeps its value bits. For C5 99,
        // one byte follows: 0xC5 & 0x1F is 5, and 5 << 6 | 0x19 is 0x159. The input has to be
        // well-formed UTF-8, as this is not checked.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        code_points += cp;
    }
    return utf16_units(code_points);
}

std::string utf16le_with_bom(std::string_view utf8) {
    return utf16_bytes(utf16_units(utf8), ByteOrder::little, Bom::with);
}

std::string utf16le_with_bom(std::u16string_view units) {
    return utf16_bytes(units, ByteOrder::little, Bom::with);
}

} // namespace convdiag::test
