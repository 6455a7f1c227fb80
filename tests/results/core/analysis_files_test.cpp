/*
 * Builds small project trees on disk and checks which files are found for a chosen analysis
 * folder, and which display name belongs to a graph file. The lookup returns one result holding
 * both the paths found and an optional error, so a failure can still carry the folder. The name
 * lookup takes that folder path and a graph file name, matches an AN file by the id in the
 * extension, and gives an empty string when it finds no usable name.
 */
#include "results/core/analysis_files.h"

#include "tests/support/temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace convdiag {
namespace {

using test::TempTree;
using ::testing::ElementsAre;

// The folder that project "1" has below the tree's base; the calls pass "1" and expect paths in
// here.
const std::string project = "$001$064.EP_Model_1";

TEST(AnalysisFiles, EachFailureKeepsWhatWasFoundBeforeIt) {
    struct Case {
        const char* what;
        const char* chosen;
        std::function<void(const TempTree&)> make;
        std::function<std::string(const TempTree&)> error;
        // True even for "no folder": the path is reported although nothing exists there. Only an
        // empty choice leaves it unset.
        bool folder_known;
        bool logs_known;
    };
    const auto folder = [](const TempTree& t) { return t.path(project + "/NL_0001"); };
    const auto log = [](const TempTree& t) { return t.path(project + "/NL_0001/$001$064.LOG"); };
    const auto sm_log = [](const TempTree& t) { return t.path(project + "/$001$064.sm_log"); };
    // From "no LOG" on, a case creates everything except the one thing it names, so the message
    // can only come from that check.
    const std::vector<Case> cases{
        {"nothing chosen", "", [](const TempTree&) {},
         [](const TempTree&) {
             return std::string("Please select a value from the dropdown menu.");
         },
         false, false},
        {"no folder", "NL_0001", [&](const TempTree& t) { t.file(project + "/$001$064.sm_log"); },
         [&](const TempTree& t) { return "Folder not found: " + folder(t); }, true, false},
        {"no LOG", "NL_0001",
         [&](const TempTree& t) {
             t.file(project + "/$001$064.sm_log");
             t.file(project + "/NL_0001/$001$064.GRF1000001");
         },
         [&](const TempTree& t) { return "LOG file not found: " + log(t); }, true, false},
        {"no sm_log", "NL_0001",
         [&](const TempTree& t) {
             // The LOG exists here, yet log_path must stay unset: the two log paths are filled in
             // together or not at all.
             t.file(project + "/NL_0001/$001$064.LOG");
             t.file(project + "/NL_0001/$001$064.GRF1000001");
         },
         [&](const TempTree& t) { return "Global LOG file not found: " + sm_log(t); }, true, false},
        {"no GRF", "NL_0001",
         [&](const TempTree& t) {
             t.file(project + "/$001$064.sm_log");
             t.file(project + "/NL_0001/$001$064.LOG");
             // A near miss: GRX must not pass for GRF.
             t.file(project + "/NL_0001/$001$064.GRX1000001");
         },
         [&](const TempTree& t) { return "No GRF files found in: " + folder(t); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        c.make(tree);
        const AnalysisFiles found = locate_analysis_files(tree.base(), "1", c.chosen);
        EXPECT_EQ(found.error, c.error(tree));
        EXPECT_EQ(found.folder, c.folder_known ? std::optional(folder(tree)) : std::nullopt);
        EXPECT_EQ(found.log_path, c.logs_known ? std::optional(log(tree)) : std::nullopt);
        EXPECT_EQ(found.sm_log_path, c.logs_known ? std::optional(sm_log(tree)) : std::nullopt);
        EXPECT_TRUE(found.grf_names.empty());
    }
}

TEST(AnalysisFiles, GraphFilesInAnyCaseSortedByCharacterCodes) {
    TempTree tree;
    tree.file(project + "/$001$064.sm_log");
    tree.file(project + "/GLOB_IMP_0001/$001$064.LOG");
    // The numbers differ as well as the case, so these stay separate files on a file system that
    // ignores case. The last two have the wrong prefix and must be left out.
    for (const char* name : {"$001$064.grf6000001", "$001$064.GRF6000009", "$001$064.Grf6000005",
                             "$001$064.GRF6000002", "x$001$064.GRF6000003", "$002$064.GRF6000004"})
        tree.file(project + "/GLOB_IMP_0001/" + name);
    const AnalysisFiles found = locate_analysis_files(tree.base(), "1", "GLOB_IMP_0001");
    EXPECT_EQ(found.error, std::nullopt);
    // Capitals sort before small letters, so GRF comes before Grf and Grf before grf. The digits
    // decide only between equal spellings, which is why 6000001 ends up last.
    EXPECT_THAT(found.grf_names, ElementsAre("$001$064.GRF6000002", "$001$064.GRF6000009",
                                             "$001$064.Grf6000005", "$001$064.grf6000001"));
    EXPECT_EQ(found.log_path, tree.path(project + "/GLOB_IMP_0001/$001$064.LOG"));
}

TEST(AnalysisFiles, NameComesFromTheAnFileOfTheSameIdWhateverTheCase) {
    TempTree tree;
    const std::string folder = tree.folder(project + "/GLOB_IMP_0001");
    // The fourth non-blank line holds the name; the tab and spaces around it are trimmed.
    tree.an_file("$001$064.AN6000009",
                 "Analysis\r\nGLOB_IMP_0001\r\n\r\n  \r\n6000009\r\n\t IMP 009 Stütze \r\n");
    tree.an_file("$001$064.AN6000003", "Analysis\r\nGLOB_IMP_0001\r\n\r\n6000003\r\n");
    tree.folder(project + "/Info/$001$064.AN6000004");
    // Three bytes: a byte order mark and half a UTF-16 unit. The read error must turn into an
    // empty name, not reach the caller.
    tree.file(project + "/Info/$001$064.AN6000005", "\xFF\xFE\x41");

    EXPECT_EQ(scia_analysis_name(folder, "$001$064.grf6000009"), "IMP 009 Stütze");
    EXPECT_EQ(scia_analysis_name(folder, "$001$064.GRF6000009"), "IMP 009 Stütze");
    EXPECT_EQ(scia_analysis_name(folder, "$001$064.GRF6000003"), "") << "three non-blank lines";
    EXPECT_EQ(scia_analysis_name(folder, "$001$064.GRF6000004"), "") << "a folder";
    EXPECT_EQ(scia_analysis_name(folder, "$001$064.GRF6000005"), "") << "not UTF-16";
    EXPECT_EQ(scia_analysis_name(folder, "$001$064.GRF6000007"), "") << "no AN file";
    EXPECT_EQ(scia_analysis_name(folder, "$001$064.grf"), "") << "no id";
    EXPECT_EQ(scia_analysis_name("", "$001$064.GRF6000009"), "");
}

} // namespace
} // namespace convdiag
