/*
 * Copies the sample tree once to a place deeper than the classic Windows path limit, then sends
 * the program's own path through it: scan, file lookup, name lookup, table reading and file
 * following. The wide path held in the fixture keeps its extended-length prefix for building and
 * removing the tree, while the tests get a UTF-8 base without it. Both tests share that one tree
 * through static pointers and leave it unchanged, so their order does not matter.
 */
#include "base/core/error.h"
#include "base/core/files.h"
#include "base/core/fs_text.h"
#include "base/core/native_path.h"
#include "base/core/wide_text.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/follow_reader.h"
#include "results/core/analysis_files.h"
#include "results/core/analysis_scan.h"
#include "results/core/folder_listing.h"
#include "results/core/result_tree.h"
#include "tests/support/sample_tree.h"
#include "tests/support/unique_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

namespace convdiag {
namespace {

using ::testing::HasSubstr;

/// The committed sample tree copied under a base path of more than 300 characters, made
/// with the extended-length wide API here, independently of the code under test.
class LongPathTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, because making and copying the deep tree for
    // each test would be wasted work on data the tests merely read.
    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        folder = new test::UniqueFolder("convdiag long ");
        std::wstring at = native_path(folder->text());
        // Kept apart from `at`, which grows below: tear-down has to start removing at the top of
        // the tree, not at its deepest folder.
        root = new std::wstring(at);
        // Folder names as deep project folders have them: long, with spaces, accents, "$".
        const std::wstring level =
            L"Projekt Most p\u0159es \u0159eku $ \u00fadr\u017eba " + std::wstring(40, L'x');
        // `CreateDirectoryW` makes just the last folder of a path, so each level is made before
        // the next is joined to it. A level has 72 characters and its separator one more: a start
        // of 60 grows to 133, 206, 279 and 352, and the loop ends after four levels.
        while (at.size() < 330) {
            at = native_join(at, level);
            make_folder(at);
        }
        at = native_join(at, L"TEMP");
        copy_tree(fs::path(to_fs_path(std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP")), at);
        // Four characters is the length of the `\\?\` prefix.
        base = new std::string(from_wide(at.substr(4))); // as the user types it: no prefix
    }
    static void TearDownTestSuite() {
        // The tree is past the length the narrow file API takes: removed with the wide
        // one first, so the folder finds itself empty.
        remove_tree(*root);
        delete folder;
        delete root;
        delete base;
    }

    static void make_folder(const std::wstring& path) {
        // A folder that is already there counts as made. `GetLastError` is asked only when the
        // call has failed, since its value means nothing after a success.
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS)
            << from_wide(path) << ": " << system_error_text(GetLastError());
    }
    // Makes the target folder before anything goes into it, then calls itself for subfolders.
    // `directory_iterator` leaves out "." and "..", so no test for them is needed here, unlike in
    // `remove_tree`.
    static void copy_tree(const std::filesystem::path& from, const std::wstring& to) {
        make_folder(to);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::wstring target = native_join(to, entry.path().filename().wstring());
            if (entry.is_directory())
                copy_tree(entry.path(), target);
            else
                ASSERT_TRUE(CopyFileW(entry.path().wstring().c_str(), target.c_str(), FALSE))
                    << from_wide(target) << ": " << system_error_text(GetLastError());
        }
    }
    // Works from the leaves up, as `RemoveDirectoryW` refuses a folder that still has entries.
    // `path` has to carry the extended-length prefix, which the joined child paths then inherit.
    static void remove_tree(const std::wstring& path) {
        WIN32_FIND_DATAW data{};
        const HANDLE find = FindFirstFileW(native_join(path, L"*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                // These two entries stand for the folder itself and its parent, not for children
                // to delete. `continue` still goes through the loop condition, so the search moves
                // on to the next entry.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = native_join(path, name);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    remove_tree(child);
                else
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(find, &data));
            // The search handle is closed before the folder is removed, because an open one can
            // keep the folder in place.
            FindClose(find);
        }
        RemoveDirectoryW(path.c_str());
    }

    /// The base path as a user may type or paste it.
    static std::vector<std::string> typed_forms() {
        std::string slashes = *base;
        std::replace(slashes.begin(), slashes.end(), '\\', '/');
        // Six spellings of one folder. The prefix is paired with backslashes alone, since Windows
        // does not turn forward slashes into backslashes in a path that starts with `\\?\`.
        return {*base,         *base + "\\",      slashes,
                slashes + "/", "\\\\?\\" + *base, "\\\\?\\" + *base + "\\"};
    }

    static test::UniqueFolder* folder;
    static std::wstring* root;
    static std::string* base;
};

test::UniqueFolder* LongPathTest::folder = nullptr;
std::wstring* LongPathTest::root = nullptr;
std::string* LongPathTest::base = nullptr;

TEST_F(LongPathTest, EveryTypedFormOfALongBasePathLeadsFromTypeToTable) {
    // Guards the premise of the test. The loop in set-up stops at 330 or more wide characters;
    // losing the 4 of the prefix and gaining the 5 of "\TEMP" leaves at least 331, and accents add
    // further bytes in UTF-8.
    ASSERT_GT(base->size(), 300u) << *base;
    for (const std::string& typed : typed_forms()) {
        for (const sample_tree::Analysis& c : sample_tree::analyses) {
            SCOPED_TRACE(typed + " / " + std::string(c.grf));
            std::vector<std::string> trace;
            const AnalysisScan scan =
                scan_analyses({"26.0", "1", typed, std::string(c.type)},
                              [&](const std::string& line) { trace.push_back(line); });
            // The streamed `*scan.error` is evaluated only when the assertion fails, which is when
            // the optional holds a text.
            ASSERT_FALSE(scan.error) << *scan.error;
            ASSERT_TRUE(scan.values);
            // Sorted in a copy, so that the comparison is about which folders were found and not
            // about the order in which the scan gives them.
            std::vector<std::string> sorted = *scan.values;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, sample_tree::folders_of_type(c.type));
            EXPECT_THAT(trace, ::testing::Contains("Base path: " + typed));

            const AnalysisFiles found = locate_analysis_files(typed, "1", std::string(c.folder));
            ASSERT_FALSE(found.error) << *found.error;
            EXPECT_THAT(found.grf_names, ::testing::Contains(std::string(c.grf)));
            EXPECT_TRUE(path_exists(*found.log_path));
            EXPECT_TRUE(path_exists(*found.sm_log_path));
            EXPECT_EQ(scia_analysis_name(*found.folder, std::string(c.grf)), c.name);
            const std::string grf = join_path(*found.folder, std::string(c.grf));
            EXPECT_EQ(read_convergence_table(grf, force_graph_columns).row_count(), c.rows);
            // The first read has nothing to continue from and reports a restart. Nothing writes to
            // the file before the second one, which therefore has to see it as unchanged.
            FollowReader follower(grf, force_graph_columns);
            EXPECT_EQ(follower.read(), FollowRead::restarted);
            EXPECT_EQ(follower.read(), FollowRead::unchanged);
            EXPECT_TRUE(file_stamp(grf).exists);
        }
    }
}

TEST_F(LongPathTest, AFolderThatCannotBeListedIsAnErrorNeverAnEmptyList) {
    // An Info "folder" that is a file: it exists, but cannot be listed.
    const std::string project = project_folder(*base, "1");
    const std::string file_as_info = join_path(project, "$001$064.sm_log");
    EXPECT_THAT(
        [&] { (void)folder_entry_names(file_as_info); },
        ::testing::ThrowsMessage<Error>(HasSubstr(file_as_info + ": cannot list the folder (")));
    // Here the folder does not exist at all, and the listing fails with the same wording as for a
    // file.
    EXPECT_THAT([&] { (void)grf_names_in(join_path(project, "no such analysis")); },
                ::testing::ThrowsMessage<Error>(HasSubstr(": cannot list the folder (")));
    // A relative path given with the \\?\ prefix names nothing Windows can reach: the scan
    // says where it looked.
    const AnalysisScan scan = scan_analyses({"26.0", "1", "\\\\?\\TEMP", "Nonlinear analysis"},
                                            [](const std::string&) {});
    ASSERT_TRUE(scan.error);
    // The message repeats the base as typed, prefix included, followed by the project folder for
    // order "1".
    EXPECT_EQ(*scan.error, "Info folder not found at: \\\\?\\TEMP\\$001$064.EP_Model_1\\Info");
}

} // namespace
} // namespace convdiag
