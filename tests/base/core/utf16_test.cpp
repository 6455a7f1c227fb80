/*
 * Checks the decoding of UTF-16 bytes to UTF-8 and the splitting and trimming of text. Two helpers
 * turn a literal into the raw bytes a file would hold, and each decoding case compares either the
 * UTF-8 result or the message of the thrown Error. The second argument of decode_utf16 is the file
 * name that the message repeats.
 */
#include "base/core/utf16.h"

#include "base/core/error.h"
#include "tests/support/utf16_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace convdiag {
namespace {

using test::Bom;
using test::ByteOrder;
using test::utf16_bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string le(std::u16string_view text, bool bom) {
    return utf16_bytes(text, ByteOrder::little, bom ? Bom::with : Bom::without);
}

// Has no choice of mark: bytes without one are read as little endian, so big-endian text would
// decode to other characters.
std::string be(std::u16string_view text) {
    return utf16_bytes(text, ByteOrder::big, Bom::with);
}

TEST(Utf16, ByteOrderMarkDecidesTheOrderAndLittleEndianWithoutOne) {
    const std::u16string text = u"BEM 012 – Jiří 😀";
    const std::string utf8 = "BEM 012 – Jiří 😀";
    EXPECT_EQ(decode_utf16(le(text, true), "f"), utf8);
    EXPECT_EQ(decode_utf16(le(text, false), "f"), utf8);
    EXPECT_EQ(decode_utf16(be(text), "f"), utf8);
    EXPECT_EQ(decode_utf16("", "f"), "");
    EXPECT_EQ(decode_utf16(std::string("\xFF\xFE", 2), "f"), "");
}

TEST(Utf16, OddByteCountIsAnErrorNamingTheFile) {
    try {
        (void)decode_utf16(le(u"ab", true) + "x", "C:\\T\\Info\\$001$064.AN1000001");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("C:\\T\\Info\\$001$064.AN1000001"));
        // Two bytes of mark, four for "ab" and one for the added "x" make 7.
        EXPECT_THAT(e.what(), HasSubstr("odd number of bytes (7)"));
    }
}

TEST(Utf16, UnpairedSurrogatesSayWhere) {
    struct Case {
        std::u16string text;
        const char* where;
    };
    const std::vector<Case> cases = {
        {u"ab\r\ncd\xD800", "line 2, column 3"}, // high surrogate at the end
        {u"a\xD800x", "line 1, column 2"},       // high surrogate followed by a letter
        {u"x\ny\rz\xDC00", "line 3, column 2"},  // lone low surrogate
    };
    for (const Case& c : cases) {
        try {
            (void)decode_utf16(le(c.text, false), "an");
            ADD_FAILURE() << "no error for " << c.where;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.where));
            EXPECT_THAT(e.what(), HasSubstr("surrogate"));
        }
    }
}

TEST(Utf16, LinesEndAtCrLfLfAndCr) {
    EXPECT_THAT(split_lines("a\r\nb\nc\rd"), ElementsAre("a", "b", "c", "d"));
    EXPECT_THAT(split_lines("a\n\nb\n"), ElementsAre("a", "", "b"));
    // The first CR ends "a"; the CR LF after it is a single end and closes an empty line.
    EXPECT_THAT(split_lines("a\r\r\nb"), ElementsAre("a", "", "b"));
    EXPECT_THAT(split_lines(""), ElementsAre());
    EXPECT_THAT(split_lines("\n"), ElementsAre(""));
}

TEST(Utf16, TrimRemovesSurroundingWhiteSpaceOnly) {
    EXPECT_EQ(trim("  NL 01 \t\r"), "NL 01");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_TRUE(is_blank(" \t"));
    EXPECT_FALSE(is_blank(" x"));
}

} // namespace
} // namespace convdiag
