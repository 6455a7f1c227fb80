#include "base/core/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace convdiag {
namespace {

using namespace std::string_view_literals;

struct ValidityCase {
    std::string_view bytes;
    std::size_t valid_prefix;
    std::size_t first_character;
};

// The borders of UTF-8 as Unicode draws them (table 3-7): the first and last code point of
// each length, the overlong forms, the surrogates, beyond U+10FFFF, and sequences cut short
// as a writer that has not finished leaves them.
TEST(EncodingTest, Utf8ValidityFollowsTheWellFormedByteSequences) {
    const ValidityCase cases[] = {
        {""sv, 0, 0},
        {"a\x7F"sv, 2, 1},
        {"\0x"sv, 2, 1},
        {"\xC2\x80"sv, 2, 2},         // U+0080
        {"\xDF\xBF"sv, 2, 2},         // U+07FF
        {"\xC0\xAF"sv, 0, 0},         // overlong '/'
        {"\xC1\xBF"sv, 0, 0},         // overlong
        {"\xE0\xA0\x80"sv, 3, 3},     // U+0800
        {"\xE0\x9F\xBF"sv, 0, 0},     // overlong
        {"\xED\x9F\xBF"sv, 3, 3},     // U+D7FF
        {"\xED\xA0\x80"sv, 0, 0},     // a surrogate
        {"\xEF\xBF\xBF"sv, 3, 3},     // U+FFFF
        {"\xF0\x90\x80\x80"sv, 4, 4}, // U+10000
        {"\xF0\x8F\xBF\xBF"sv, 0, 0}, // overlong
        {"\xF4\x8F\xBF\xBF"sv, 4, 4}, // U+10FFFF
        {"\xF4\x90\x80\x80"sv, 0, 0}, // above U+10FFFF
        {"\xF5\x80\x80\x80"sv, 0, 0},
        {"\x80"sv, 0, 0}, // a continuation byte alone
        {"\xFF"sv, 0, 0},
        {"ab\xC5"sv, 2, 1},           // "ř" cut after its first byte
        {"\xC5\x99\xE2\x82"sv, 2, 2}, // "ř", then "€" cut short
        {"\xE2\x82\xAC\xF0\x9F\x98"sv, 3, 3},
        {"\xC3\xA9t\xC3("sv, 3, 2},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(valid_utf8_prefix(c.bytes), c.valid_prefix);
        EXPECT_EQ(utf8_character_size(c.bytes), c.first_character);
    }
}

} // namespace
} // namespace convdiag
