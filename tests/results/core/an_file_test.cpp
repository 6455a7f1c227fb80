/*
 * Checks how UTF-16 files become lines and how two names are picked from them by position and
 * trimmed. File cases write raw bytes into the fixture's own folder, while the missing-line cases
 * pass line lists directly.
 */
#include "results/core/an_file.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "tests/support/unique_folder.h"
#include "tests/support/utf16_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace convdiag {
namespace {

using test::utf16le_with_bom;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AnFileTest : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir / to_fs_path(name);
        // Binary mode stops Windows from adding a byte at each newline, which would break the
        // UTF-16 units. The temporary stream closes at the semicolon, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return from_fs_path(path);
    }

    const test::UniqueFolder own{"convdiag an ř "};
    // Initialised from own, so it must stay declared after it.
    const std::filesystem::path dir = own.path();
};

TEST_F(AnFileTest, ReadsFolderNameAndAnalysisName) {
    const std::string path =
        write("$001$064.AN4000001",
              utf16le_with_bom(u"header\r\n  NL_0001 \r\n\r\n  \r\nid\r\n BEM 012 \r\ntype\r\n"));
    const auto lines = read_utf16_lines(path);
    EXPECT_EQ(an_folder_name(lines), "NL_0001");
    // Blank lines do not count: the sixth line is the fourth non-blank one.
    EXPECT_EQ(an_analysis_name(lines), "BEM 012");
}

TEST_F(AnFileTest, MissingOrBlankLinesGiveNothing) {
    EXPECT_EQ(an_folder_name({"only one line"}), std::nullopt);
    EXPECT_EQ(an_folder_name({"a", "   "}), std::nullopt);
    EXPECT_EQ(an_analysis_name({"a", "", "b", "c", "  "}), std::nullopt);
    EXPECT_EQ(an_analysis_name({"a", "", "b", "c", " d "}), "d");
}

TEST_F(AnFileTest, UnreadablePathsAreErrorsNamingThePath) {
    const std::string folder = from_fs_path(dir);
    EXPECT_THAT([&] { (void)read_utf16_lines(folder); },
                ::testing::ThrowsMessage<Error>(HasSubstr("is a folder")));
    EXPECT_THAT([&] { (void)read_utf16_lines(folder + "/missing"); },
                ::testing::ThrowsMessage<Error>(HasSubstr(folder + "/missing")));
}

} // namespace
} // namespace convdiag
