/*
 * Builds a small result tree on disk for each test and runs the listing, scanning, lookup and
 * reading functions over it through UTF-8 paths. The main route goes from a base path to the AN
 * files in the Info folder, from an AN file to the analysis folder it names, and from there to the
 * graph files and logs. The last test starts one step earlier, with the base path stored in the
 * registry. File names, their case and the AN text are chosen so that each filter has something to
 * accept and something to refuse.
 */
#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "base/core/read_file.h"
#include "base/core/registry.h"
#include "graphs/core/convergence_table.h"
#include "results/core/an_file.h"
#include "results/core/analysis_files.h"
#include "results/core/analysis_scan.h"
#include "results/core/folder_listing.h"
#include "results/core/result_tree.h"
#include "tests/base/core/scratch_key.h"
#include "tests/support/unique_folder.h"
#include "tests/support/utf16_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace convdiag {
namespace {

using test::utf16le_with_bom;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// A SCIA Engineer TEMP tree under the Windows temp folder, in a user folder whose name
/// holds letters outside every ANSI code page. The tree is made with wide names written
/// out here, independently of the code under test; the tests then find and read it
/// through UTF-8 text paths joined with backslashes, as the program does.
class TempTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path project_path = root / L"Scia Temp $\u0159" / L"$001$064.EP_Model_1";
        const fs::path analysis_path = project_path / L"NL Ji\u0159\u00ed $1";
        // Creates the missing parents as well, so the project folder comes into being here.
        fs::create_directories(project_path / L"Info");
        // A folder named like a graph file, to show that listings go by name and do not check what
        // the entry is.
        fs::create_directories(analysis_path / L"$001$064.GRF folder");
        // The second line holds the analysis folder and the fifth the analysis name, both with
        // blanks around them that the readers have to strip.
        write(project_path / L"Info" / L"$001$064.AN4000001",
              utf16le_with_bom(
                  u"header\r\n  NL Ji\u0159\u00ed $1 \r\n\r\nid\r\n BEM 012 \u2013 \u0159 \r\n"));
        write(analysis_path / L"$001$064.LOG", "log");
        write(project_path / L"$001$064.sm_log", "sm_log");
        // The names are out of order and in mixed case to put the sorting to the test. The LOG and
        // "$002" names must be filtered out. The content is a header without rows, which a table
        // read reports as 0 rows.
        for (const wchar_t* name :
             {L"$001$064.grf4000002", L"$001$064.GRF4000001", L"$001$064.GRF1000009",
              L"$001$064.LOG", L"$002$064.GRF4000003"})
            write(analysis_path / name, "PAR;VALUE\r\n");

        base = join_path(user.text(), "Scia Temp $ř");
        project = project_folder(base, "1");
        analysis = join_path(project, "NL Jiří $1");
    }

    // Binary mode matters for the UTF-16 text: in text mode Windows would put an extra byte before
    // each line feed byte and shift all that follows.
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good()) << "cannot write " << from_fs_path(path);
    }

    // Must stay declared before `root`, as members are initialised in order of declaration and
    // `root` asks this one for its path.
    const test::UniqueFolder user{"convdiag Jiří Novák "};
    const std::filesystem::path root = user.path();
    std::string base;
    std::string project;
    std::string analysis;
};

TEST_F(TempTreeTest, AnFileInANonAsciiFolderIsReadThroughItsTextPath) {
    const auto lines = read_utf16_lines(an_file_path(base, "1", "4000001"));
    EXPECT_EQ(an_folder_name(lines), "NL Jiří $1");
    EXPECT_EQ(an_analysis_name(lines), "BEM 012 – ř");
    // The same step a scan relies on: the name read from the AN file, joined to the project
    // folder, has to be the real analysis folder.
    EXPECT_EQ(join_path(project, *an_folder_name(lines)), analysis);
}

TEST_F(TempTreeTest, ExistenceChecksSeeFoldersAndFilesWithDollarsSpacesAndAccents) {
    for (const std::string& path : {info_folder(base, "1"), analysis, log_file_path(analysis),
                                    sm_log_file_path(parent_path(analysis))})
        EXPECT_TRUE(path_exists(path)) << path;
    // No project with order "2" was made.
    EXPECT_FALSE(path_exists(info_folder(base, "2")));
    // The same letters in another normalisation form are another name.
    EXPECT_FALSE(path_exists(join_path(project, "NL Jir\xCC\x8Ci\xCC\x81 $1")));
}

TEST_F(TempTreeTest, ListingsGiveTheNamesInUtf8) {
    // Also proves that "." and ".." are not handed on. The next check compares by character code:
    // a space sorts before digits, and "G" before "g", so the lower-case name comes last although
    // its id is not the highest by much.
    EXPECT_THAT(folder_entry_names(from_fs_path(root)), ElementsAre("Scia Temp $ř"));
    // Upper case before lower case whatever the ids; a folder with a matching name is
    // listed too, as the name is all that is looked at.
    EXPECT_THAT(grf_names_in(analysis), ElementsAre("$001$064.GRF folder", "$001$064.GRF1000009",
                                                    "$001$064.GRF4000001", "$001$064.grf4000002"));
}

TEST_F(TempTreeTest, ScanAndLookUpWalkTheTreeWithBackslashes) {
    std::vector<std::string> trace;
    const AnalysisScan scan =
        scan_analyses({"26.0", "1", base, "Nonlinear stability - initial state"},
                      [&](const std::string& line) { trace.push_back(line); });
    ASSERT_FALSE(scan.error) << *scan.error;
    // The type text selects the AN files whose id starts with 4, and the scan gives back the
    // folder name from inside the file, not the file's own name.
    EXPECT_THAT(scan.values, ::testing::Optional(ElementsAre("NL Jiří $1")));
    EXPECT_THAT(trace, ::testing::Contains("Info folder path: " + info_folder(base, "1")));
    EXPECT_THAT(trace, ::testing::Contains("Reading file: " + an_file_path(base, "1", "4000001")));

    const AnalysisFiles found = locate_analysis_files(base, "1", "NL Jiří $1");
    ASSERT_FALSE(found.error) << *found.error;
    EXPECT_EQ(found.folder, analysis);
    EXPECT_EQ(found.log_path, analysis + "\\$001$064.LOG");
    EXPECT_EQ(found.sm_log_path, project + "\\$001$064.sm_log");
    // Of the six entries in the analysis folder, the LOG file and the "$002" file drop out; the
    // folder with a matching name is counted.
    EXPECT_EQ(found.grf_names.size(), 4u);
    // The id 4000001 of the graph file leads to the AN file with the same id, whose fifth line is
    // the name.
    EXPECT_EQ(scia_analysis_name(analysis, "$001$064.GRF4000001"), "BEM 012 – ř");
    // There is no AN file with id 4000002, which gives an empty name and not an error.
    EXPECT_EQ(scia_analysis_name(analysis, "$001$064.grf4000002"), "");
}

TEST_F(TempTreeTest, FailuresNameThePathInUtf8) {
    const std::string missing = join_path(analysis, "$001$064.GRF4000009");
    EXPECT_THAT([&] { (void)read_whole_file(missing, "a convergence table file"); },
                ::testing::ThrowsMessage<Error>(HasSubstr(missing)));
    // A folder passed where a file is expected gets a message of its own.
    EXPECT_THAT([&] { (void)read_whole_file(analysis, "a convergence table file"); },
                ::testing::ThrowsMessage<Error>(HasSubstr(analysis + ": is a folder")));
}

TEST_F(TempTreeTest, FileHeldWithoutSharingByItsWriterIsAnErrorNamingIt) {
    // SCIA Engineer may hold a file open while it computes. Windows then refuses every
    // other open: the reader must say so in words, not crash, read nothing or give a bare
    // system text.
    const std::string grf = join_path(analysis, "$001$064.GRF4000001");
    const std::string an = an_file_path(base, "1", "4000001");
    // Tables and AN files are read by different functions, and both must report the refusal in the
    // same words.
    for (const std::string& path : {grf, an}) {
        // The share mode 0 is what makes other opens fail while this handle lives. `OPEN_EXISTING`
        // leaves the content as set-up wrote it.
        const HANDLE held = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE) << path;
        const auto refused = ::testing::ThrowsMessage<Error>(::testing::StrEq(
            path + ": is open in another program that allows no reading (SCIA Engineer may "
                   "still be writing it)"));
        if (path == grf)
            EXPECT_THAT([&] { (void)read_convergence_table(path, force_graph_columns); }, refused);
        else
            EXPECT_THAT([&] { (void)read_utf16_lines(path); }, refused);
        // Released within the pass, so that the read after the loop can succeed and the folder can
        // be removed afterwards.
        CloseHandle(held);
    }
    // The same file reads normally once it is let go, so the error came from the lock alone. Just
    // `par` is asked for, a column its header has.
    EXPECT_EQ(read_convergence_table(grf, {Column::par}).row_count(), 0u);
}

TEST_F(TempTreeTest, BasePathFromTheRegistryLeadsToTheAnalysisName) {
    // "24.00" is cut to "24.0", the same key that is read back below.
    testing::ScratchKey key(registry_key_for_version(version_from_entry("24.00")));
    // Keys that the test does not own belong to a real installation, so it steps aside before
    // writing anything.
    if (!key.owned())
        GTEST_SKIP() << "SCIA Engineer 24.0 keys exist on this machine; not touching them";
    ASSERT_TRUE(key.set_string(registry_value_name, REG_EXPAND_SZ, to_wide(base)));

    const RegistryRead read =
        read_current_user_string(registry_key_for_version("24.0"), registry_value_name);
    ASSERT_EQ(read.outcome, RegistryRead::Outcome::value) << read.text;
    EXPECT_EQ(read.text, base);
    const AnalysisScan scan =
        scan_analyses({"24.00", "1", read.text, "Nonlinear stability - initial state"},
                      [](const std::string&) {});
    // Fatal, because `front()` below needs a list with at least one entry.
    ASSERT_THAT(scan.values, ::testing::Optional(ElementsAre("NL Jiří $1")));
    const AnalysisFiles found = locate_analysis_files(read.text, "1", scan.values->front());
    ASSERT_THAT(found.grf_names, ::testing::Contains("$001$064.GRF4000001"));
    EXPECT_EQ(scia_analysis_name(*found.folder, "$001$064.GRF4000001"), "BEM 012 – ř");
}

} // namespace
} // namespace convdiag
