#include "base/core/wide_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

namespace convdiag {
namespace {

using ::testing::EndsWith;
using ::testing::Not;

TEST(WideText, Utf8AndUtf16ConvertWithoutTheAnsiCodePage) {
    // "ř" and "😀" exist in no ANSI code page; a conversion through CP_ACP loses them.
    const std::string utf8 = "C:\\Users\\Jiří Novák\\AppData\\Local\\Temp 😀";
    const std::wstring utf16 =
        L"C:\\Users\\Ji\u0159\u00ed Nov\u00e1k\\AppData\\Local\\Temp \xD83D\xDE00";
    EXPECT_EQ(to_wide(utf8), utf16);
    EXPECT_EQ(from_wide(utf16), utf8);
    EXPECT_EQ(to_wide(""), L"");
    EXPECT_EQ(from_wide(L""), "");
}

TEST(WideText, BrokenInputBecomesReplacementCharacters) {
    // A registry string may hold a lone surrogate; it must not cut the text short.
    EXPECT_EQ(from_wide(std::wstring(L"a\xD800z")), "a\xEF\xBF\xBDz");
    EXPECT_EQ(to_wide("a\xC3z"), std::wstring(L"a\xFFFDz"));
}

TEST(WideText, SystemErrorTextIsOneLineWithTheCode) {
    const std::string text = system_error_text(ERROR_ACCESS_DENIED);
    EXPECT_THAT(text, EndsWith(" (error 5)"));
    EXPECT_GT(text.size(), std::string(" (error 5)").size());
    EXPECT_THAT(text, Not(::testing::HasSubstr("\n")));
    EXPECT_EQ(system_error_text(0xE0FFFFFFul), "error 3774873599");
}

} // namespace
} // namespace convdiag
