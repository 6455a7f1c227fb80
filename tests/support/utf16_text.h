#pragma once

// UTF-16 bytes as SCIA Engineer writes its AN files (little-endian after a byte-order
// mark), and every other form the decoder must read or refuse: for the tests, the fuzz
// targets and the benchmarks alike. Plain C++, no Qt. The encoding here is written
// independently of base/core/utf16.h, the code under test.

#include <span>
#include <string>
#include <string_view>

namespace convdiag::test {

enum class ByteOrder { little, big };
enum class Bom { with, without };

/// Returns UTF-16 code units as bytes in `order`, after the byte-order mark of that order
/// (FF FE or FE FF) when asked. The units are written as given, unpaired surrogates too.
std::string utf16_bytes(std::u16string_view units, ByteOrder order, Bom bom);

/// Returns code points as UTF-16 code units: a surrogate pair above U+FFFF, anything else
/// as one unit, unchecked (a surrogate code point stays one unpaired unit).
std::u16string utf16_units(std::span<const char32_t> code_points);

/// Returns well-formed UTF-8 text as UTF-16 code units.
std::u16string utf16_units(std::string_view utf8);

/// UTF-16 little-endian after a byte-order mark, as SCIA Engineer writes its AN files: of
/// well-formed UTF-8 text, or of code units as given.
std::string utf16le_with_bom(std::string_view utf8);
std::string utf16le_with_bom(std::u16string_view units);

} // namespace convdiag::test
