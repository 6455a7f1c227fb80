#pragma once

// Shared by the fuzz targets: a property check that stops the run with the input saved,
// a small deterministic choice source drawn from the input, and an independent UTF-8
// decoder and UTF-16 encoder (the tests' own, tests/support/utf16_text.h) to check the
// readers against. UTF-8 is written with the program's own append_utf8, which the UTF-16
// tests pin down from literal bytes.

#include "base/core/encoding.h"
#include "tests/support/utf16_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag::fuzz {

/// Stops the run when a property does not hold. libFuzzer saves the input as a crash; the
/// replay driver fails the test.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "property violated: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool holds, const char* what, const std::string& detail = {}) {
    if (!holds)
        fail(what, detail);
}

/// Choices derived from the input itself (a 64-bit mix of its bytes), so every input
/// replays the same way and the fuzzer's mutations also move the choices.
class Choices {
  public:
    explicit Choices(std::string_view data) {
        for (unsigned char c : data)
            state_ = (state_ ^ c) * 0x100000001B3ull;
    }
    /// Returns a value in [0, bound); 0 when bound is 0.
    std::size_t below(std::size_t bound) {
        state_ ^= state_ >> 33;
        state_ *= 0xFF51AFD7ED558CCDull;
        state_ ^= state_ >> 29;
        return bound == 0 ? 0 : static_cast<std::size_t>(state_ % bound);
    }

  private:
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

/// Returns the code points of UTF-8 text, or nothing when it is not valid UTF-8 (overlong
/// forms, surrogates and values above U+10FFFF are invalid).
inline std::optional<std::vector<char32_t>> utf8_code_points(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        std::size_t n;
        char32_t cp;
        char32_t min;
        if (b0 < 0x80) {
            n = 1, cp = b0, min = 0;
        } else if ((b0 & 0xE0) == 0xC0) {
            n = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            n = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            n = 4, cp = b0 & 0x07, min = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + n > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += n;
    }
    return out;
}

inline std::string utf8_of(const std::vector<char32_t>& code_points) {
    std::string out;
    for (char32_t cp : code_points)
        append_utf8(out, cp);
    return out;
}

using test::Bom;
using test::ByteOrder;
using test::utf16_bytes;
using test::utf16_units;

inline std::string printable(std::string_view bytes, std::size_t limit = 200) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex_digits[c >> 4];
            out += hex_digits[c & 0xF];
        }
    }
    if (bytes.size() > limit)
        out += "...";
    return out;
}

} // namespace convdiag::fuzz
