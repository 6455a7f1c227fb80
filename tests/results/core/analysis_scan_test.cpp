/*
 * Runs scan_analyses on a temporary folder tree and checks both of its results: the returned names
 * or error, and the trace lines passed to the callback. Each test builds its own tree of AN files,
 * calls the scan helper and compares, so the tests share no folders and can run in any order.
 * Trace lines are compared by position, so a line added to the scan shifts trace[3] and begin() +
 * 5.
 */
#include "results/core/analysis_scan.h"

#include "results/core/folder_listing.h"
#include "tests/support/temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace convdiag {
namespace {

using test::TempTree;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::string_view project = "$001$064.EP_Model_1";

/// An AN file's text naming its analysis folder on the 2nd line.
std::string an_text(std::string_view folder) {
    // The folder name is padded with blanks on both sides, so a test that expects plain "NL_0001"
    // also proves the trimming.
    return "Analysis\r\n  " + std::string(folder) + " \r\n\r\n4000001\r\nBEM 012\r\n";
}

struct ScanRun {
    AnalysisScan scan;
    std::vector<std::string> trace;
};

ScanRun scan(const TempTree& tree, std::string_view type, std::string_view project_order = "1",
             std::string_view version = "26.0") {
    ScanRun run;
    // The request is filled by position: version, project order, base path, type. All four are
    // strings, so a swapped pair would still compile.
    run.scan = scan_analyses(
        {std::string(version), std::string(project_order), tree.base(), std::string(type)},
        [&](const std::string& line) { run.trace.push_back(line); });
    return run;
}

// The tree holds one AN1 file while the type asks for AN4, so no "Reading file" line may appear.
// The version 25.10 is traced cut to four characters, as 25.1.
TEST(AnalysisScan, NoMatchingFilesGiveAnEmptyListAndTheFullTrace) {
    TempTree tree;
    tree.an_file("$001$064.AN1000001", an_text("NL_0001"));
    const ScanRun run = scan(tree, "Nonlinear stability - initial state", "1", "25.10");
    EXPECT_EQ(run.scan.error, std::nullopt);
    // An empty list is a success and differs from no list: values is set here, but stays nullopt
    // when the scan stops early.
    ASSERT_TRUE(run.scan.values);
    EXPECT_TRUE(run.scan.values->empty());
    EXPECT_THAT(run.trace,
                ElementsAre("Selected version: 25.1", "Project number: 1",
                            "Base path: " + tree.base(),
                            "Selected analysis type: Nonlinear stability - initial state",
                            "Info folder path: " + tree.path(std::string(project) + "/Info"),
                            "Final dropdown values: []"));
}

// A name is taken when it starts with the type's 12-character prefix and has 18 characters in all.
// With the prefix $001$064.AN4, AN4000001 fits, AN400001 makes 17 characters, AN40000012 makes 19,
// and an4000003 misses the prefix by its case.
TEST(AnalysisScan, ReadsOnlyFullLengthNamesWithTheExactPrefixOfTheType) {
    TempTree tree;
    tree.an_file("$001$064.AN4000001", an_text("STAB_IS_0001"));
    tree.an_file("$001$064.AN400001", an_text("seventeen"));
    tree.an_file("$001$064.AN40000012", an_text("nineteen"));
    tree.an_file("$001$064.an4000003", an_text("lower case"));
    tree.an_file("$001$064.AN1000001", an_text("NL_0001"));
    tree.an_file("$001$064.AN6000001", an_text("GLOB_IMP_0001"));
    // 18 characters but 19 bytes: the length is counted in characters.
    tree.an_file("$001$064.AN4ř00005", an_text("STAB_IS_0005"));

    ScanRun run = scan(tree, "Nonlinear stability - initial state");
    ASSERT_TRUE(run.scan.values);
    // Unordered, because the names come in the order the file system lists the files.
    EXPECT_THAT(*run.scan.values, ::testing::UnorderedElementsAre("STAB_IS_0001", "STAB_IS_0005"));

    run = scan(tree, "Nonlinear analysis");
    ASSERT_TRUE(run.scan.values);
    EXPECT_THAT(*run.scan.values, ElementsAre("NL_0001"));
    const std::string an = tree.path(std::string(project) + "/Info/$001$064.AN1000001");
    EXPECT_THAT(run.trace,
                ElementsAre(HasSubstr("version"), HasSubstr("Project"), HasSubstr("Base"),
                            "Selected analysis type: Nonlinear analysis",
                            HasSubstr("Info folder path"), "Reading file: " + an,
                            "Added to dropdown: NL_0001", "Final dropdown values: ['NL_0001']"));

    // The shown type is trimmed before it is matched.
    run = scan(tree, "  Initial global geometrical imperfection analysis\t");
    EXPECT_EQ(run.trace[3],
              "Selected analysis type: Initial global geometrical imperfection analysis");
    EXPECT_THAT(*run.scan.values, ElementsAre("GLOB_IMP_0001"));
}

// Two files name the same folder and both names stay in the list. A second line that is blank or
// absent drops just that file: the scan goes on and sets no error.
TEST(AnalysisScan, KeepsListingOrderAndRepeatsAndSkipsBlankSecondLines) {
    TempTree tree;
    tree.an_file("$001$064.AN6000001", an_text("GLOB_IMP_0001"));
    tree.an_file("$001$064.AN6000002", an_text("GLOB_IMP_0001"));
    tree.an_file("$001$064.AN6000003", an_text("GLOB_IMP_0003"));
    const std::string blank = tree.an_file("$001$064.AN6000004", "Analysis\r\n \t \r\nIMP\r\n");
    const std::string one_line = tree.an_file("$001$064.AN6000005", "Analysis");

    const ScanRun run = scan(tree, "Initial global geometrical imperfection analysis");
    ASSERT_EQ(run.scan.error, std::nullopt);

    // Expected in the order the file system lists the folder, not sorted.
    std::vector<std::string> expected;
    std::vector<std::string> expected_trace;
    // Walking the listing itself makes the expectation hold whatever order the file system gives.
    for (const std::string& name : folder_entry_names(tree.path(std::string(project) + "/Info"))) {
        const std::string path = tree.path(std::string(project) + "/Info/" + name);
        expected_trace.push_back("Reading file: " + path);
        if (path == blank || path == one_line) {
            expected_trace.push_back("File " + path + " does not have a valid second line.");
            continue;
        }
        expected.push_back(name.ends_with('3') ? "GLOB_IMP_0003" : "GLOB_IMP_0001");
        expected_trace.push_back("Added to dropdown: " + expected.back());
    }
    EXPECT_EQ(*run.scan.values, expected);
    expected_trace.push_back("Final dropdown values: " + quoted_list(expected));
    // The first five lines are version, project, base path, type and Info folder; the per-file
    // lines follow.
    EXPECT_EQ(std::vector<std::string>(run.trace.begin() + 5, run.trace.end()), expected_trace);
}

TEST(AnalysisScan, FailuresStopTheScanAndAreTraced) {
    TempTree tree;
    tree.an_file("$001$064.AN1000001", an_text("NL_0001"));

    // An empty project order names a project folder that is not there.
    ScanRun run = scan(tree, "Nonlinear analysis", "");
    const std::string missing = tree.path("$00$064.EP_Model_1/Info");
    EXPECT_EQ(run.scan.error, "Info folder not found at: " + missing);
    EXPECT_EQ(run.scan.values, std::nullopt) << "the working list must stay as it was";
    EXPECT_EQ(run.trace.back(), "Error: Info folder not found at: " + missing);
    EXPECT_EQ(run.trace[1], "Project number: ");

    // The Info folder exists here, yet the trace has no line for it: the type is checked before
    // the folder path is reported.
    run = scan(tree, "Linear analysis");
    EXPECT_EQ(run.scan.error, "Unsupported analysis type: Linear analysis");
    EXPECT_EQ(run.scan.values, std::nullopt);
    EXPECT_THAT(run.trace, ElementsAre(HasSubstr("version"), HasSubstr("Project"),
                                       HasSubstr("Base"), "Selected analysis type: Linear analysis",
                                       "Error: Unsupported analysis type: Linear analysis"));
}

// Each offender is called AN1000002, which has the prefix and length of the type, so the scan
// tries to read it. The error must give its path and the reason.
TEST(AnalysisScan, AMatchingFolderOrAnUndecodableFileFailsNamingIt) {
    struct Case {
        const char* what;
        std::function<std::string(const TempTree&)> make; // returns the offending path
        const char* description;
    };
    const std::vector<Case> cases{
        {"folder",
         [](const TempTree& t) {
             return t.folder(std::string(project) + "/Info/$001$064.AN1000002");
         },
         "is a folder"},
        {"odd byte count",
         [](const TempTree& t) {
             // A little-endian byte order mark and one more byte, half a UTF-16 unit.
             return t.file(std::string(project) + "/Info/$001$064.AN1000002", "\xFF\xFE\x41");
         },
         "odd number of bytes"},
        {"unpaired surrogate",
         [](const TempTree& t) {
             // The length 6 is needed because the literal holds zero bytes; without it the string
             // would end after the A. Behind the mark come A and D800, a high surrogate with no
             // partner, hence column 2.
             return t.file(std::string(project) + "/Info/$001$064.AN1000002",
                           std::string("\xFF\xFE\x41\x00\x00\xD8", 6));
         },
         "line 1, column 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.an_file("$001$064.AN1000001", an_text("NL_0001"));
        const std::string bad = c.make(tree);
        const ScanRun run = scan(tree, "Nonlinear analysis");
        ASSERT_TRUE(run.scan.error);
        EXPECT_THAT(*run.scan.error, HasSubstr(bad));
        EXPECT_THAT(*run.scan.error, HasSubstr(c.description));
        EXPECT_EQ(run.trace.back(), "Error: " + *run.scan.error);
        // This line is traced before the read, so it is there although the read fails.
        EXPECT_THAT(run.trace, ::testing::Contains("Reading file: " + bad));
        // Names read before the failure are kept; the final line is never written.
        ASSERT_TRUE(run.scan.values);
        // One name if the good file is listed before the bad one, none if after.
        EXPECT_LE(run.scan.values->size(), 1u);
        EXPECT_THAT(run.trace,
                    ::testing::Not(::testing::Contains(HasSubstr("Final dropdown values"))));
    }
}

TEST(AnalysisScan, QuotedListIsWrittenLikeTheUserSeesIt) {
    EXPECT_EQ(quoted_list({}), "[]");
    EXPECT_EQ(quoted_list({"NL_0001"}), "['NL_0001']");
    EXPECT_EQ(quoted_list({"A", "A", "Stütze 1"}), "['A', 'A', 'Stütze 1']");
}

} // namespace
} // namespace convdiag
