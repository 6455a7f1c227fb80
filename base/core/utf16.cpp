/*
 * Recognises UTF-16 bytes, decodes them to UTF-8 and cuts or tests text at line ends and white
 * space. The functions share no state, so each can be called alone. decode_utf16 makes one pass
 * over the units, keeping a line and column beside the output so that an error can name its place.
 * utf16_sign judges by the first 16 bytes at most and gives a description, whereas decode_utf16
 * throws on malformed input. The line positions of the decoder and split_lines follow the same
 * rule for line ends.
 */
#include "base/core/utf16.h"

#include <algorithm>

#include "base/core/encoding.h"
#include "base/core/error.h"

#include <cstdint>

namespace convdiag {
namespace {

// Spelled out for ASCII so that the result depends on no locale and bytes of multi-byte UTF-8
// characters never match.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string decode_utf16(std::string_view bytes, std::string_view source) {
    const std::string where(source);
    // The even length checked here is what lets unit_at read byte i + 1 whenever i is below the
    // size.
    if (bytes.size() % 2 != 0)
        throw Error(where + ": not UTF-16 text: it has an odd number of bytes (" +
                    std::to_string(bytes.size()) + "), but every UTF-16 unit takes two bytes");

    bool big_endian = false;
    std::size_t pos = 0;
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (bytes.size() >= 2) {
        if (byte(0) == 0xFF && byte(1) == 0xFE) {
            pos = 2;
        } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
            big_endian = true;
            pos = 2;
        }
    }
    auto unit_at = [&](std::size_t i) -> std::uint32_t {
        return big_endian ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i));
    };

    std::string out;
    // One output byte per unit is exact for ASCII; other text makes the string grow.
    out.reserve(bytes.size() / 2);
    std::size_t line = 1;
    std::size_t column = 1;
    bool after_cr = false;
    // Reports the position of the character being decoded, since line and column move on only
    // after a character is appended. The offset counts from the start of the input, byte-order
    // mark included.
    auto fail = [&](std::size_t offset, std::uint32_t unit, const char* what) {
        char hex[8];
        for (int k = 0; k < 4; ++k)
            hex[k] = hex_digits[(unit >> (12 - 4 * k)) & 0xF];
        hex[4] = '\0';
        throw Error(where + ": not valid UTF-16 text at line " + std::to_string(line) +
                    ", column " + std::to_string(column) + " (byte " + std::to_string(offset) +
                    "): " + what + " U+" + hex + " has no partner");
    };
    while (pos < bytes.size()) {
        std::uint32_t cp = unit_at(pos);
        const std::size_t start = pos;
        pos += 2;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (pos >= bytes.size())
                fail(start, cp, "high surrogate");
            const std::uint32_t low = unit_at(pos);
            if (low < 0xDC00 || low > 0xDFFF)
                fail(start, cp, "high surrogate");
            pos += 2;
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600. The pair counts as one column.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail(start, cp, "low surrogate");
        }
        append_utf8(out, cp);
        // Positions count CR LF as one line end, like split_lines.
        if (cp == '\n') {
            // The CR before this LF has already advanced the line.
            if (!after_cr) {
                ++line;
                column = 1;
            }
        } else if (cp == '\r') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        after_cr = cp == '\r';
    }
    return out;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Adjacent line ends give empty lines: "a\n\nb" becomes "a", "" and "b".
            lines.emplace_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Reached with text left only when the last line has no line end; empty text gives no lines.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trim(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && is_space(text[b]))
        ++b;
    while (e > b && is_space(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

bool is_blank(std::string_view text) {
    return trim(text).empty();
}

std::optional<std::string> utf16_sign(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return "UTF-16 little-endian text (it begins with the byte-order mark FF FE)";
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
        return "UTF-16 big-endian text (it begins with the byte-order mark FE FF)";
    // Latin letters, digits and ";" are one byte and a NUL in UTF-16; UTF-8 text has no
    // NUL at all. Looked at in the first characters, where a header line stands, and only
    // once all of them are there: a file being written is judged as it will be when whole,
    // so a part that reads is never refused for a pattern its later bytes would break.
    constexpr std::size_t pairs = 8;
    if (bytes.size() < 2 * pairs)
        return std::nullopt;
    // A pair can satisfy at most one of the two patterns, so both flags are never true after the
    // loop. A pair of two NULs clears both, as does a character with two non-zero bytes.
    bool little = true, big = true;
    for (std::size_t i = 0; i < pairs; ++i) {
        const char first = bytes[2 * i], second = bytes[2 * i + 1];
        little = little && first != '\0' && second == '\0';
        big = big && first == '\0' && second != '\0';
    }
    if (little)
        return "UTF-16 little-endian text (every second byte of its first characters is a NUL "
               "byte)";
    if (big)
        return "UTF-16 big-endian text (every second byte of its first characters is a NUL byte)";
    return std::nullopt;
}

} // namespace convdiag
