// Damaged and unusual AN files, read as the analysis list and the name look-up read them.
// Each case is a committed fixture named after it (tests/reliability/data/); the handler
// level of the same cases is in tests/reliability/qt/.

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "results/core/an_file.h"
#include "results/core/result_tree.h"
#include "tests/support/unique_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace convdiag {
namespace {

std::string fixture(const std::string& name) {
    return std::string(CONVDIAG_SOURCE_DIR) + "/tests/reliability/data/" + name;
}

struct AnCase {
    const char* fixture;
    /// The error description after the path, or nothing when the file reads.
    std::optional<std::string> error;
    std::optional<std::string> folder;
    std::optional<std::string> name;
};

void PrintTo(const AnCase& c, std::ostream* os) {
    *os << c.fixture;
}

class AnInputs : public ::testing::TestWithParam<AnCase> {};

TEST_P(AnInputs, ReadOrFailWithPosition) {
    const AnCase& c = GetParam();
    const std::string path = fixture(c.fixture);
    if (c.error) {
        EXPECT_THAT([&] { (void)read_utf16_lines(path); },
                    ::testing::ThrowsMessage<Error>(::testing::StrEq(path + ": " + *c.error)));
        return;
    }
    const std::vector<std::string> lines = read_utf16_lines(path);
    EXPECT_EQ(an_folder_name(lines), c.folder);
    EXPECT_EQ(an_analysis_name(lines), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, AnInputs,
    ::testing::Values(
        AnCase{"an_odd_byte_count.AN",
               "not UTF-16 text: it has an odd number of bytes (83), but every UTF-16 unit takes "
               "two bytes",
               {},
               {}},
        AnCase{"an_lone_high_surrogate.AN",
               "not valid UTF-16 text at line 4, column 5 (byte 72): high surrogate U+D83D has no "
               "partner",
               {},
               {}},
        AnCase{"an_lone_low_surrogate.AN",
               "not valid UTF-16 text at line 4, column 5 (byte 72): low surrogate U+DE00 has no "
               "partner",
               {},
               {}},
        AnCase{"an_big_endian_bom.AN", {}, "NL_0001", "BEM 015 Stütze"},
        AnCase{"an_no_bom.AN", {}, "NL_0001", "BEM 012"},
        AnCase{"an_three_non_blank_lines.AN", {}, "NL_0001", std::nullopt},
        // The folder line is taken as written and joined as text; the tool only reads, so
        // a path that leaves the project folder reads what is there or reports it missing.
        AnCase{"an_dotdot_folder.AN", {}, "../outside", "BEM 012"},
        AnCase{"an_absolute_folder.AN", {}, "/etc", "BEM 012"}),
    [](const ::testing::TestParamInfo<AnCase>& test) {
        std::string name = test.param.fixture;
        return name.substr(0, name.find('.'));
    });

// A huge file under an AN name is refused by its size, before it is read: reading 512 MB
// whole would hold the window for seconds. The limit itself still reads.
TEST(AnInputs, AHugeFileIsRefusedByItsSize) {
    const test::UniqueFolder folder("convdiag_an_size_");
    const std::string at_limit = folder.file("$001$064.AN1000001");
    const std::string huge = folder.file("$001$064.AN1000002");
    std::ofstream(to_fs_path(at_limit), std::ios::binary) << "\xff\xfe";
    std::filesystem::resize_file(to_fs_path(at_limit), max_an_file_bytes);
    std::ofstream(to_fs_path(huge), std::ios::binary) << "\xff\xfe";
    // Sparse: the file takes no room on the disk.
    std::filesystem::resize_file(to_fs_path(huge), std::uintmax_t{512} << 20);
    EXPECT_NO_THROW((void)read_utf16_lines(at_limit));
    EXPECT_THAT([&] { (void)read_utf16_lines(huge); },
                ::testing::ThrowsMessage<Error>(::testing::StrEq(
                    huge + ": is too large for an AN file: 536870912 bytes (512 MiB); AN files "
                           "are read up to 1 MiB")));
}

TEST(AnInputs, FolderLinesAreJoinedAsTextNeverResolved) {
    EXPECT_EQ(join_path(project_folder("/T", "1", '/'), "../outside", '/'),
              "/T/$001$064.EP_Model_1/../outside");
    // An absolute folder line stays below the project folder: it is never taken alone.
    EXPECT_EQ(join_path(project_folder("/T", "1", '/'), "/etc", '/'),
              "/T/$001$064.EP_Model_1//etc");
    EXPECT_EQ(join_path(project_folder("C:\\T", "1", '\\'), "C:\\Windows", '\\'),
              "C:\\T\\$001$064.EP_Model_1\\C:\\Windows");
}

} // namespace
} // namespace convdiag
