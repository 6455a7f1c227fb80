/*
 * Checks how paths are brought into the extended-length form of Windows, which is not bound by
 * MAX_PATH: full paths, paths as a user types them, and names joined to a folder. The checks
 * compare text only, so none of the folders named has to exist.
 */
#include "base/core/native_path.h"

#include "base/core/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace convdiag {
namespace {

// A drive path gets the prefix in front, while a share path has its two leading backslashes
// replaced by the UNC form. Paths that already start with a prefix, for long paths or devices,
// stay as they are.
TEST(NativePathForm, FullPathsGetTheExtendedLengthPrefix) {
    struct Case {
        std::wstring_view full, expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {L"C:\\T", L"\\\\?\\C:\\T"},
             {L"C:\\T\\", L"\\\\?\\C:\\T\\"},
             {L"C:\\", L"\\\\?\\C:\\"},
             {L"\\\\server\\share\\T", L"\\\\?\\UNC\\server\\share\\T"},
             {L"\\\\?\\C:\\T", L"\\\\?\\C:\\T"},
             {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
         })
        EXPECT_EQ(extended_length_path(c.full), c.expected) << from_wide(c.full);
}

TEST(NativePathForm, TypedBasePathsBecomeOneFormWithoutMaxPath) {
    wchar_t current[MAX_PATH * 4] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH * 4, current), 0u);
    // A relative path is completed with the current folder, so its expected form can only be built
    // at run time.
    const std::wstring here = extended_length_path(current);
    struct Case {
        const char* typed;
        std::wstring expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"C:\\T\\$001$064.EP_Model_1", L"\\\\?\\C:\\T\\$001$064.EP_Model_1"},
             {"C:/T/Jiří/x", L"\\\\?\\C:\\T\\Ji\u0159\u00ed\\x"},
             {"C:\\T\\\\x", L"\\\\?\\C:\\T\\x"},
             {"C:\\T\\sub\\..\\x", L"\\\\?\\C:\\T\\x"},
             {"\\\\?\\C:\\T\\x", L"\\\\?\\C:\\T\\x"},
             {"\\\\?\\C:/T/x", L"\\\\?\\C:\\T\\x"},
             {"//?/C:/T/x", L"\\\\?\\C:\\T\\x"},
             {"\\\\server\\share\\T", L"\\\\?\\UNC\\server\\share\\T"},
             {"rel\\x", native_join(here, L"rel\\x")},
             {"", L""},
         })
        EXPECT_EQ(native_path(c.typed), c.expected) << c.typed;
    // With 405 characters this is well past the 260 of MAX_PATH, and it must come back whole
    // behind the prefix.
    const std::string long_text = "C:\\" + std::string(400, 'a') + "\\b";
    EXPECT_EQ(native_path(long_text), L"\\\\?\\" + to_wide(long_text));
    // A separator is added only where the folder does not end in one, so a drive root does not get
    // two.
    EXPECT_EQ(native_join(L"\\\\?\\C:\\", L"*"), L"\\\\?\\C:\\*");
    EXPECT_EQ(native_join(L"\\\\?\\C:\\T", L"*"), L"\\\\?\\C:\\T\\*");
}

} // namespace
} // namespace convdiag
