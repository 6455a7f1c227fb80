// The strict UTF-16 decoder and the line splitter, on any bytes.
//
// Properties, besides no crash, no leak and no undefined behaviour:
// - decoding either succeeds with valid UTF-8 that encodes back to exactly the input
//   bytes (so nothing is dropped, replaced or reordered), or throws Error;
// - an error names the first bad unit: everything before its byte offset decodes, and
//   its line and column are where that offset lies in the decoded text;
// - decode(encode(x)) == x for valid text, with either byte-order mark or none;
// - the lines hold no line break, and joined with LF they give the text with every
//   CR LF, CR and LF made one LF, less one final line break.

#include "base/core/error.h"
#include "base/core/utf16.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace convdiag;
using namespace convdiag::fuzz;

namespace {

constexpr std::string_view source = "fuzz.AN";

std::size_t bom_length(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            return 2;
    }
    return 0;
}

ByteOrder byte_order(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
                   static_cast<unsigned char>(bytes[1]) == 0xFF
               ? ByteOrder::big
               : ByteOrder::little;
}

std::uint32_t unit_at(std::string_view bytes, std::size_t i, ByteOrder order) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return order == ByteOrder::big ? (a << 8 | b) : (b << 8 | a);
}

/// Reads the number that follows `key` in `text`.
std::size_t number_after(const std::string& text, std::string_view key) {
    const std::size_t at = text.find(key);
    check(at != std::string::npos, "error description names a position", text);
    std::size_t value = 0;
    std::size_t i = at + key.size();
    check(i < text.size() && text[i] >= '0' && text[i] <= '9', "position is a number", text);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::size_t>(text[i] - '0');
    return value;
}

/// Line and column (1-based, in characters) of the end of decoded text, counting CR LF as
/// one line break as split_lines does.
std::pair<std::size_t, std::size_t> end_position(std::string_view utf8) {
    const auto cps = utf8_code_points(utf8);
    check(cps.has_value(), "decoded prefix is valid UTF-8");
    std::size_t line = 1;
    std::size_t column = 1;
    char32_t before = 0;
    for (char32_t cp : *cps) {
        if (cp == U'\r' || (cp == U'\n' && before != U'\r')) {
            ++line;
            column = 1;
        } else if (cp != U'\n') {
            ++column;
        }
        before = cp;
    }
    return {line, column};
}

void check_error(std::string_view bytes, const std::string& what) {
    check(what.rfind(std::string(source) + ": ", 0) == 0, "error description starts with the file",
          what);
    if (bytes.size() % 2 != 0) {
        check(what.find("odd number of bytes (" + std::to_string(bytes.size()) + ")") !=
                  std::string::npos,
              "odd length error names the byte count", what);
        return;
    }
    const std::size_t line = number_after(what, "at line ");
    const std::size_t column = number_after(what, ", column ");
    const std::size_t offset = number_after(what, "(byte ");
    check(offset % 2 == 0 && offset >= bom_length(bytes) && offset + 2 <= bytes.size(),
          "error offset lies on a unit of the input", what);

    const ByteOrder order = byte_order(bytes);
    const std::uint32_t unit = unit_at(bytes, offset, order);
    const bool lone_high =
        unit >= 0xD800 && unit <= 0xDBFF &&
        (offset + 4 > bytes.size() || unit_at(bytes, offset + 2, order) < 0xDC00 ||
         unit_at(bytes, offset + 2, order) > 0xDFFF);
    const bool lone_low = unit >= 0xDC00 && unit <= 0xDFFF;
    check(lone_high || lone_low, "error offset points at an unpaired surrogate", what);

    std::string before;
    try {
        before = decode_utf16(bytes.substr(0, offset), source);
    } catch (const Error& e) {
        fail("the bytes before the first bad unit decode", what + " / " + e.what());
    }
    const auto [want_line, want_column] = end_position(before);
    check(line == want_line && column == want_column, "error line and column match the offset",
          what + " / expected line " + std::to_string(want_line) + ", column " +
              std::to_string(want_column));
}

void check_lines(std::string_view text) {
    const std::vector<std::string> lines = split_lines(text);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        check(lines[i].find_first_of("\r\n") == std::string::npos, "a line holds no line break");
        if (i > 0)
            joined += '\n';
        joined += lines[i];
    }
    std::string normal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        normal += text[i] == '\r' ? '\n' : text[i];
    }
    if (!normal.empty() && normal.back() == '\n')
        normal.pop_back();
    check(joined == normal, "lines joined give the text", printable(text));
}

void check_round_trip(const std::vector<char32_t>& cps) {
    const std::string utf8 = utf8_of(cps);
    std::vector<std::string> encodings = {
        utf16_bytes(utf16_units(cps), ByteOrder::little, Bom::with),
        utf16_bytes(utf16_units(cps), ByteOrder::big, Bom::with),
    };
    // Without a mark, text that begins with U+FEFF or U+FFFE reads as a mark: the format
    // cannot hold it, so only other text must survive.
    if (cps.empty() || (cps.front() != 0xFEFF && cps.front() != 0xFFFE))
        encodings.push_back(utf16_bytes(utf16_units(cps), ByteOrder::little, Bom::without));
    for (const std::string& bytes : encodings) {
        try {
            check(decode_utf16(bytes, source) == utf8, "decode(encode(x)) == x", printable(bytes));
        } catch (const Error& e) {
            fail("valid UTF-16 decodes", e.what());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    try {
        const std::string text = decode_utf16(bytes, source);
        const auto cps = utf8_code_points(text);
        check(cps.has_value(), "decoded text is valid UTF-8", printable(bytes));
        const std::size_t bom = bom_length(bytes);
        check(utf16_bytes(utf16_units(*cps), byte_order(bytes), Bom::without) == bytes.substr(bom),
              "decoded text encodes back to the input", printable(bytes));
        check_lines(text);
    } catch (const Error& e) {
        check_error(bytes, e.what());
    }

    check_lines(bytes);

    // Any bytes as code points: three bytes each, surrogates left out.
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        const char32_t cp =
            (char32_t{data[i]} << 16 | char32_t{data[i + 1]} << 8 | data[i + 2]) % 0x110000;
        if (cp < 0xD800 || cp > 0xDFFF)
            cps.push_back(cp);
    }
    check_round_trip(cps);
    return 0;
}
