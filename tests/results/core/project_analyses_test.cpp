/*
 * Checks how the analyses of a project are found from their AN files and matched with their
 * folder, graph file and log. The list helper does it in two steps: it gets the AN file names of
 * the wanted types, then locates each analysis by its name. A missing Info folder ends the first
 * step with an exception, while a fault in one analysis goes into that entry's error text and
 * leaves the others intact.
 */
#include "results/core/project_analyses.h"

#include "base/core/error.h"
#include "tests/support/temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace convdiag {
namespace {

using test::TempTree;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using T = AnalysisType;

const std::string project = "$001$064.EP_Model_1/";
// The order matters: the sample tree test expects its entries grouped by type in this sequence,
// AN4, AN1, AN6.
const std::vector<T> all_types{T::nonlinear_stability_initial_state, T::nonlinear_analysis,
                               T::initial_imperfection};

// The prefix starts with $001 and a name with $002 is refused. The id digit must be that of the
// asked type, so an AN1 name is no stability analysis.
TEST(ProjectAnalyses, AnFileNamesHaveTheTypesPrefixAndEighteenCharacters) {
    struct Case {
        const char* name;
        T type;
        bool taken;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"$001$064.AN4000001", T::nonlinear_stability_initial_state, true},
             {"$001$064.AN1000001", T::nonlinear_analysis, true},
             {"$001$064.AN6000001", T::initial_imperfection, true},
             {"$001$064.AN1000001", T::nonlinear_stability_initial_state, false},
             {"$001$064.AN400001", T::nonlinear_stability_initial_state, false},
             {"$001$064.AN40000012", T::nonlinear_stability_initial_state, false},
             {"$001$064.an4000001", T::nonlinear_stability_initial_state, false},
             {"$002$064.AN4000001", T::nonlinear_stability_initial_state, false},
             // 18 characters, 19 bytes: characters count.
             {"$001$064.AN4ř00005", T::nonlinear_stability_initial_state, true},
         })
        EXPECT_EQ(is_an_name_of_type(c.name, c.type), c.taken) << c.name;
}

/// Every analysis of the types, as the overview and the report list them.
std::vector<ProjectAnalysis> list(const std::string& base, std::string_view order,
                                  const std::vector<T>& types, char separator = native_separator) {
    // Names come back in the order of the types asked for, and the result keeps it.
    // project_an_names throws when the Info folder is missing, so no partial list is returned
    // then.
    std::vector<ProjectAnalysis> analyses;
    for (const std::string& name : project_an_names(info_folder(base, order, separator), types))
        analyses.push_back(locate_project_analysis(base, order, name, separator));
    return analyses;
}

// A file with the analysis's own id wins. Failing that, a single file is taken if its id belongs
// to no other analysis: 4000004 gets GRF4000008 when that is alone, but 6000002 does not get
// GRF6000001, because 6000001 has an AN file. Two foreign files give nullopt, as there is no
// telling which is meant.
TEST(ProjectAnalyses, TheGraphFileOfAnAnalysisIsItsOwnElseTheOnlyOneOfNoOtherAnalysis) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const char* id;
        std::vector<std::string> other_analyses; ///< ids with AN files of their own
        std::optional<std::string> grf;
    };
    const std::vector<Case> cases{
        {"its own among others",
         {"$001$064.GRF6000001", "$001$064.grf6000002"},
         "6000002",
         {"6000001"},
         "$001$064.grf6000002"},
        {"the only one, of an id no analysis has",
         {"$001$064.GRF4000008"},
         "4000004",
         {},
         "$001$064.GRF4000008"},
        // A folder two analyses share, with one's file deleted: the other's is not it.
        {"the only one, another analysis's", {"$001$064.GRF6000001"}, "6000002", {"6000001"}, {}},
        {"two of other ids", {"$001$064.GRF4000008", "$001$064.GRF4000009"}, "4000004", {}, {}},
        {"none", {}, "4000004", {}, {}},
    };
    // The callback answers whether an id has an AN file of its own, here from the case's list
    // instead of a folder.
    for (const Case& c : cases)
        EXPECT_EQ(grf_of_analysis(c.names, c.id,
                                  [&](std::string_view id) {
                                      return std::find(c.other_analyses.begin(),
                                                       c.other_analyses.end(),
                                                       id) != c.other_analyses.end();
                                  }),
                  c.grf)
            << c.what;
}

TEST(ProjectAnalyses, TheSampleTreeListsEveryAnalysisWithItsOwnFiles) {
    const std::string base = std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP";
    // The separator is passed as '/' so that the expected paths can be joined with "/" on Windows
    // too.
    const std::vector<ProjectAnalysis> analyses = list(base, "1", all_types, '/');
    struct Expected {
        T type;
        const char* an;
        const char* folder;
        const char* name;
        const char* grf;
    };
    // GLOB_IMP_0001 holds the graph files of two analyses: each gets the one of its id.
    const std::vector<Expected> expected{
        {T::nonlinear_stability_initial_state, "$001$064.AN4000001", "STAB_IS_0001", "BEM 012",
         "$001$064.GRF4000001"},
        {T::nonlinear_stability_initial_state, "$001$064.AN4000002", "STAB_IS_0002",
         "BEM 015 Stütze", "$001$064.GRF4000002"},
        {T::nonlinear_analysis, "$001$064.AN1000001", "NL_0001", "NC 101", "$001$064.GRF1000001"},
        {T::initial_imperfection, "$001$064.AN6000001", "GLOB_IMP_0001", "IMP 001",
         "$001$064.GRF6000001"},
        {T::initial_imperfection, "$001$064.AN6000002", "GLOB_IMP_0001", "IMP 002",
         "$001$064.grf6000002"},
    };
    ASSERT_EQ(analyses.size(), expected.size());
    // Entries are compared by index, so the order is part of the check: by type as asked, then by
    // rising id.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ProjectAnalysis& a = analyses[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.an);
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(a.type, e.type);
        EXPECT_EQ(a.an_path, base + "/" + project + "Info/" + e.an);
        EXPECT_EQ(a.folder_name, e.folder);
        EXPECT_EQ(a.folder, base + "/" + project + e.folder);
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.grf_path, a.folder + "/" + e.grf);
        EXPECT_EQ(a.log_path, a.folder + "/$001$064.LOG");
    }
    // One type alone, and the types in the order asked for.
    const std::vector<T> two{T::initial_imperfection, T::nonlinear_analysis};
    const std::vector<ProjectAnalysis> some = list(base, "1", two, '/');
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(some[0].folder_name, "GLOB_IMP_0001");
    EXPECT_EQ(some[2].folder_name, "NL_0001");
}

// Nine AN files, of which the first and the last are complete. The last one shows that the
// failures before it do not end the listing.
TEST(ProjectAnalyses, EachAnalysisThatFailsSaysWhyAndTheOthersFollow) {
    TempTree tree;
    tree.file(project + "$001$064.sm_log");
    // Writes an AN file with the folder on its second line and the name on its fourth. The LOG
    // file also brings the folder into being, so NO_GRF exists although it gets no graph file.
    auto analysis = [&](const std::string& id, const std::string& folder) {
        tree.an_file("$001$064.AN" + id,
                     "x\r\n" + folder + "\r\nNNC=" + id + "\r\nName " + id + "\r\n");
        tree.file(project + folder + "/$001$064.LOG");
    };
    analysis("4000001", "GOOD");
    tree.file(project + "GOOD/$001$064.GRF4000001");
    tree.an_file("$001$064.AN4000002", "only one line");
    tree.an_file("$001$064.AN4000003", "x\r\n   \r\n");
    // Nine raw bytes, an odd count that UTF-16 text cannot have.
    tree.file(project + "Info/$001$064.AN4000004", "odd bytes"); // not UTF-16
    tree.folder(project + "Info/$001$064.AN4000005");
    analysis("4000006", "OTHER_IDS");
    // Neither graph file has the id 4000006, and with two of them there is no single one to fall
    // back on.
    tree.file(project + "OTHER_IDS/$001$064.GRF4000008");
    tree.file(project + "OTHER_IDS/$001$064.GRF4000009");
    tree.an_file("$001$064.AN4000007", "x\r\nNO_SUCH_FOLDER\r\n");
    analysis("4000008", "NO_GRF");
    analysis("4000009", "LAST");
    tree.file(project + "LAST/$001$064.grf4000009");

    const std::vector<ProjectAnalysis> analyses =
        list(tree.base(), "1", std::vector<T>{T::nonlinear_stability_initial_state});
    const std::string info = tree.path(project + "Info");
    struct Expected {
        const char* id;
        std::string error; ///< the start of the failure's description; empty: none
        // True once the second line could be read, even if the folder it names does not exist:
        // 4000007 fails with "Folder not found" and still has its folder path set.
        bool folder_known;
    };
    const std::vector<Expected> expected{
        {"4000001", "", true},
        {"4000002",
         "File " + tree.path(project + "Info/$001$064.AN4000002") +
             " does not have a valid second line.",
         false},
        {"4000003", "File ", false},
        {"4000004", tree.path(project + "Info/$001$064.AN4000004"), false},
        {"4000005", tree.path(project + "Info/$001$064.AN4000005"), false},
        {"4000006", "No GRF file of analysis 4000006 in: " + tree.path(project + "OTHER_IDS"),
         true},
        {"4000007", "Folder not found: " + tree.path(project + "NO_SUCH_FOLDER"), true},
        {"4000008", "No GRF files found in: " + tree.path(project + "NO_GRF"), true},
        {"4000009", "", true},
    };
    ASSERT_EQ(analyses.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ProjectAnalysis& a = analyses[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(a.an_path, tree.path(project + "Info/$001$064.AN" + e.id));
        if (e.error.empty())
            EXPECT_EQ(a.error, "");
        else
            EXPECT_THAT(a.error, StartsWith(e.error));
        EXPECT_EQ(!a.folder.empty(), e.folder_known);
        // A graph path is set exactly when there is no error.
        EXPECT_EQ(a.grf_path.empty(), !e.error.empty());
    }
    EXPECT_EQ(analyses.back().name, "Name 4000009");
    EXPECT_EQ(analyses.back().grf_path, tree.path(project + "LAST/$001$064.grf4000009"));
}

TEST(ProjectAnalyses, WithoutTheInfoFolderThereIsNoListing) {
    TempTree tree;
    tree.folder("$002$064.EP_Model_1");
    try {
        // The project folder is there but has no Info in it. The exception must come from the
        // listing step, as no analysis can be named without it.
        list(tree.base(), "2", all_types);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Info folder not found at: " + tree.path("$002$064.EP_Model_1/Info"));
    }
}

} // namespace
} // namespace convdiag
