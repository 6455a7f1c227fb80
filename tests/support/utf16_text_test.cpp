// utf16_text.h writes the AN files of many suites: its bytes are pinned here from
// literals, so a fault in it cannot hide behind the decoder it is compared with.

#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace convdiag::test {
namespace {

std::string bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values)
        out += static_cast<char>(v);
    return out;
}

TEST(Utf16Text, LittleEndianAfterTheMarkAsSciaEngineerWritesAnFiles) {
    // "ř" is one unit, "😀" (U+1F600) a surrogate pair.
    const std::string expected =
        bytes({0xFF, 0xFE, 'J', 0, 0x59, 0x01, '\r', 0, '\n', 0, 0x3D, 0xD8, 0x00, 0xDE});
    EXPECT_EQ(utf16le_with_bom("J\xC5\x99\r\n\xF0\x9F\x98\x80"), expected);
    EXPECT_EQ(utf16le_with_bom(u"J\u0159\r\n\U0001F600"), expected);
    EXPECT_EQ(utf16le_with_bom(""), bytes({0xFF, 0xFE}));
}

TEST(Utf16Text, EachOrderWithAndWithoutItsMark) {
    const std::u16string units = u"a\u2013";
    EXPECT_EQ(utf16_bytes(units, ByteOrder::little, Bom::with),
              bytes({0xFF, 0xFE, 'a', 0, 0x13, 0x20}));
    EXPECT_EQ(utf16_bytes(units, ByteOrder::little, Bom::without), bytes({'a', 0, 0x13, 0x20}));
    EXPECT_EQ(utf16_bytes(units, ByteOrder::big, Bom::with),
              bytes({0xFE, 0xFF, 0, 'a', 0x20, 0x13}));
    EXPECT_EQ(utf16_bytes(units, ByteOrder::big, Bom::without), bytes({0, 'a', 0x20, 0x13}));
}

TEST(Utf16Text, UnitsAreWrittenAsGivenUnpairedSurrogatesToo) {
    EXPECT_EQ(utf16_bytes(u"x\xD800", ByteOrder::little, Bom::without),
              bytes({'x', 0, 0x00, 0xD8}));
    const std::vector<char32_t> code_points = {U'a', 0xDC00, 0x10FFFF};
    EXPECT_EQ(utf16_units(code_points), (std::u16string{u'a', 0xDC00, 0xDBFF, 0xDFFF}));
}

} // namespace
} // namespace convdiag::test
