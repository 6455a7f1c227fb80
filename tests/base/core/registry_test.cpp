/*
 * Checks reading string values below HKEY_CURRENT_USER against real registry keys. The fixture
 * creates a scratch key for each test, the test stores values through it, and
 * read_current_user_string() reads them back by path and name. A read ends as a value, as not
 * found or as a failure, and the tests cover all three. The last test does without the fixture,
 * because it needs the key path the program itself uses.
 */
#include "base/core/registry.h"

#include "results/core/result_tree.h"
#include "tests/base/core/scratch_key.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace convdiag {
namespace {

using Outcome = RegistryRead::Outcome;
using testing::ScratchKey;

// The process id keeps two runs at the same time from sharing, and removing, one key.
std::string scratch_path() {
    // Non-ASCII in the key name itself: the subkey goes through the wide API too.
    return "Software\\convdiag tests Ř " + std::to_string(GetCurrentProcessId()) + "\\Admin\\Dir";
}

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(key->owned()) << "cannot create HKCU\\" << path; }
    // The root is copied first because root() returns a reference into the object that reset()
    // destroys. The key is removed here rather than by the fixture's destructor, so that its
    // absence can still be checked.
    void TearDown() override {
        const std::wstring root = key->root();
        key.reset();
        EXPECT_FALSE(ScratchKey::exists(root)) << "the test key was left behind";
    }

    // Must stay declared before key, whose initializer uses it.
    std::string path = scratch_path();
    std::optional<ScratchKey> key{std::in_place, path};
};

TEST_F(RegistryTest, StringValuesAreReturnedAsStoredInUtf8) {
    struct Case {
        const char* what;
        DWORD type;
        std::wstring stored;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"REG_SZ with non-ASCII letters", REG_SZ, L"C:\\Users\\Ji\u0159\u00ed Nov\u00e1k\\Temp",
         "C:\\Users\\Jiří Novák\\Temp"},
        {"REG_EXPAND_SZ is not expanded", REG_EXPAND_SZ, L"%USERPROFILE%\\Temp",
         "%USERPROFILE%\\Temp"},
        {"empty REG_SZ", REG_SZ, L"", ""},
        {"REG_SZ longer than any first guess, with a surrogate pair", REG_SZ,
         std::wstring(3000, L'x') + L"\xD83D\xDE00", std::string(3000, 'x') + "😀"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same value, so a store that failed would leave the previous
        // case's text to be read.
        ASSERT_TRUE(key->set_string(registry_value_name, c.type, c.stored)) << c.what;
        const RegistryRead read = read_current_user_string(path, registry_value_name);
        EXPECT_EQ(read.outcome, Outcome::value) << c.what << ": " << read.text;
        EXPECT_EQ(read.text, c.expected) << c.what;
    }
}

TEST_F(RegistryTest, StringStoredWithoutItsTerminatingNulIsReadWhole) {
    // Programs other than regedit may store the characters alone.
    const std::wstring text = L"D:\\Scia Temp";
    // The size covers the 12 characters alone, 24 bytes; set_string() would store 26, with the
    // NUL.
    ASSERT_TRUE(key->set(registry_value_name, REG_SZ, text.data(), text.size() * sizeof(wchar_t)));
    const RegistryRead read = read_current_user_string(path, registry_value_name);
    EXPECT_EQ(read.outcome, Outcome::value);
    EXPECT_EQ(read.text, "D:\\Scia Temp");
}

TEST_F(RegistryTest, MissingKeyOrValueIsNotFound) {
    // Another value makes sure the key itself exists, so the first path below tests a missing
    // value and the other two a missing key.
    ASSERT_TRUE(key->set_string("Other", REG_SZ, L"x"));
    for (const std::string& subkey :
         {path, path + "\\Missing", std::string("Software\\convdiag no such key Ř")}) {
        const RegistryRead read = read_current_user_string(subkey, registry_value_name);
        EXPECT_EQ(read.outcome, Outcome::not_found) << subkey << ": " << read.text;
        EXPECT_EQ(read.text, "");
    }
}

// A number is not turned into text: the read fails, and the system's error code must appear in the
// message.
TEST_F(RegistryTest, ValueOfAnotherTypeIsAFailureWithTheSystemsDescription) {
    const std::uint32_t number = 26;
    ASSERT_TRUE(key->set(registry_value_name, REG_DWORD, &number, sizeof number));
    const RegistryRead read = read_current_user_string(path, registry_value_name);
    EXPECT_EQ(read.outcome, Outcome::failure);
    EXPECT_THAT(read.text,
                ::testing::HasSubstr("(error " + std::to_string(ERROR_UNSUPPORTED_TYPE) + ")"));
}

TEST(RegistryVersionKey, VersionEntryReadsTheKeyOfItsFirstFourCharacters) {
    // The real key path, so that the key text and the registry read meet as in the program.
    // Both keys are created only where they do not exist yet (a throw-away Wine prefix).
    ScratchKey version_key(registry_key_for_version(version_from_entry("25.10")));
    // The key of the uncut entry holds a wrong path. If "25.10" were not shortened to "25.1", the
    // read would still succeed, but with this text.
    ScratchKey decoy_key(registry_key_for_version("25.10"));
    // One key that exists already is enough to skip the test; the other, if it was created, is
    // removed by its destructor.
    if (!version_key.owned() || !decoy_key.owned())
        GTEST_SKIP() << "SCIA Engineer 25.1 or 25.10 keys exist on this machine; not touching them";
    ASSERT_TRUE(version_key.set_string(registry_value_name, REG_SZ,
                                       L"C:\\Users\\Ji\u0159\u00ed Nov\u00e1k\\Temp"));
    ASSERT_TRUE(decoy_key.set_string(registry_value_name, REG_SZ, L"C:\\wrong"));

    // The key is also compared as literal text, since the store and the read build it with the
    // same functions and would agree even on a wrong one.
    EXPECT_EQ(registry_key_for_version(version_from_entry("25.10")),
              "Software\\SCIA\\Esa\\25.1\\Admin\\Dir");
    const RegistryRead read = read_current_user_string(
        registry_key_for_version(version_from_entry("25.10")), registry_value_name);
    EXPECT_EQ(read.outcome, Outcome::value);
    EXPECT_EQ(read.text, "C:\\Users\\Jiří Novák\\Temp");
}

} // namespace
} // namespace convdiag
