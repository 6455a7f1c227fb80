/*
 * Checks the report's data from finding the analyses to the lines of its text table. A ReportScope
 * goes to find_report_analyses, which locates the analyses, and read_report_analysis then fills
 * each one with its rows, levels, status, verdict and figures or with an error. The tests run this
 * on the sample tree and on temporary trees that lack certain files, and compare the outcome with
 * fixed values, with ProjectWatch's overview and with a graph read for export. Paths are compared
 * as text, so both sides of a comparison must use the same separator.
 */
#include "cli/report.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "graphs/core/graph_reading.h"
#include "project/core/project_watch.h"
#include "results/core/analysis_files.h"
#include "tests/support/sample_tree_copy.h"
#include "tests/support/temp_tree.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace convdiag {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Built on the source folder given at compile time, so the tests do not depend on the working
// directory but do need the source tree when they run.
const std::string sample_base = std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP";
// The expected rows follow this order: stability, then nonlinear, then imperfection.
const std::vector<AnalysisType> all_types{AnalysisType::nonlinear_stability_initial_state,
                                          AnalysisType::nonlinear_analysis,
                                          AnalysisType::initial_imperfection};

// Does the two steps that make a complete analysis. The default '/' keeps expected paths the same
// on each system; tests that compare with the temporary tree's own paths pass native_separator
// instead.
std::vector<ReportAnalysis> read_all(const ReportScope& scope, char separator = '/') {
    std::vector<ReportAnalysis> analyses = find_report_analyses(scope, separator);
    // The reference matters: reading writes into the elements, and a copy would leave the returned
    // list located but unread.
    for (ReportAnalysis& a : analyses)
        read_report_analysis(a, scope.entity, scope.project_order, true);
    return analyses;
}

TEST(Report, FindsEveryAnalysisOfTheSampleTreeWithItsOwnGraphFile) {
    const std::vector<ReportAnalysis> analyses = read_all({sample_base, "1", all_types, "u"});
    struct Expected {
        const char* folder;
        const char* name;
        const char* grf;
        std::size_t rows;
    };
    // GLOB_IMP_0001 holds the graph files of two analyses: each gets the one of its id.
    const std::vector<Expected> expected{
        {"STAB_IS_0001", "BEM 012", "$001$064.GRF4000001", 87},
        {"STAB_IS_0002", "BEM 015 Stütze", "$001$064.GRF4000002", 31},
        {"NL_0001", "NC 101", "$001$064.GRF1000001", 81},
        {"GLOB_IMP_0001", "IMP 001", "$001$064.GRF6000001", 14},
        {"GLOB_IMP_0001", "IMP 002", "$001$064.grf6000002", 52},
    };
    // A fatal check, because the loop below uses one index for both lists.
    ASSERT_EQ(analyses.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ReportAnalysis& a = analyses[i];
        const ProjectAnalysis& where = a.analysis;
        SCOPED_TRACE(where.an_path);
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(where.folder_name, expected[i].folder);
        EXPECT_EQ(where.name, expected[i].name);
        // The comparison includes letter case: IMP 002's file is spelled "grf" in lower case, so
        // the path must keep the name as it is and yet be matched to its analysis.
        EXPECT_EQ(where.grf_path, where.folder + "/" + expected[i].grf);
        // Both analyses in GLOB_IMP_0001 expect the same LOG path; only their graph files are told
        // apart by id.
        EXPECT_EQ(where.log_path, where.folder + "/$001$064.LOG");
        EXPECT_EQ(a.rows, expected[i].rows);
        EXPECT_THAT(a.verdict, StartsWith("Initial increments"));
        // Both graphs come from the same read, titled with the analysis's name.
        ASSERT_TRUE(a.figures.force && a.figures.step);
        EXPECT_THAT(a.figures.force->title, HasSubstr("\"" + std::string(expected[i].name) + "\""));
        EXPECT_EQ(a.figures.error, "");
    }
    // Indices 0, 2 and 4 take one analysis of each type: the list holds two of stability, one
    // nonlinear and two of imperfection.
    EXPECT_EQ(analyses[0].analysis.type, AnalysisType::nonlinear_stability_initial_state);
    EXPECT_EQ(analyses[2].analysis.type, AnalysisType::nonlinear_analysis);
    EXPECT_EQ(analyses[4].analysis.type, AnalysisType::initial_imperfection);
}

// Four different failures stand between two good analyses, so the last one is read only if no
// failure ends the run.
TEST(Report, ABadAnalysisShowsWhyAndTheOthersFollow) {
    test::TempTree tree;
    const std::string project = "$001$064.EP_Model_1/";
    tree.file(project + "$001$064.sm_log");
    // The header is not counted: the two lines at 50 and 100 percent give the 2 rows expected of
    // the last analysis.
    const std::string good_grf = "PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE\r\n"
                                 "u;50;0.001;1;1;1;7\r\nu;100;0.002;1;2;2;7\r\n";
    // Writes an AN file whose second line names the folder and whose fourth gives the name, and
    // adds that folder's LOG. The GRF file is left to the caller because it is what differs
    // between the cases.
    auto analysis = [&](const std::string& id, const std::string& folder) {
        tree.an_file("$001$064.AN" + id,
                     "x\r\n" + folder + "\r\nNNC=" + id + "\r\nName " + id + "\r\n");
        tree.file(project + folder + "/$001$064.LOG");
    };
    analysis("4000001", "GOOD");
    tree.file(project + "GOOD/$001$064.GRF4000001", good_grf);
    analysis("4000002", "MISSING_COLUMN");
    tree.file(project + "MISSING_COLUMN/$001$064.GRF4000002", "PAR;VALUE\r\nu;1\r\n");
    // There is no second line to name a folder, so this analysis fails before a GRF file comes
    // into question.
    tree.an_file("$001$064.AN4000003", "only one line");
    analysis("4000004", "OTHER_IDS");
    // The folder does hold readable graph files, but of ids 4000008 and 4000009. Analysis 4000004
    // must report its own as missing and not borrow one of them.
    tree.file(project + "OTHER_IDS/$001$064.GRF4000008", good_grf);
    tree.file(project + "OTHER_IDS/$001$064.GRF4000009", good_grf);
    // The folder is named here but never created.
    tree.an_file("$001$064.AN4000005", "x\r\nNO_SUCH_FOLDER\r\n");
    analysis("4000006", "LAST");
    tree.file(project + "LAST/$001$064.GRF4000006", good_grf);

    const std::vector<ReportAnalysis> analyses =
        read_all({tree.base(), "1", {AnalysisType::nonlinear_stability_initial_state}, "u"});
    // Each of the six AN files keeps its entry, readable or not, and the entries stand in the
    // order of their ids; the indices below rely on both.
    ASSERT_EQ(analyses.size(), 6u);
    EXPECT_EQ(analyses[0].error, "");
    EXPECT_EQ(analyses[0].analysis.name, "Name 4000001");
    EXPECT_THAT(analyses[1].error, HasSubstr("PERCENT_FORCE"));
    EXPECT_THAT(analyses[2].error, HasSubstr("does not have a valid second line."));
    EXPECT_THAT(analyses[3].error, HasSubstr("No GRF file of analysis 4000004 in: "));
    EXPECT_THAT(analyses[4].error, StartsWith("Folder not found: "));
    EXPECT_EQ(analyses[5].error, "");
    EXPECT_EQ(analyses[5].rows, 2u);

    // The overview line of a failure says why where the verdict would stand.
    EXPECT_THAT(overview_outcome(analyses[4]), StartsWith("Error: Folder not found: "));
    // A failed analysis shows an empty cell, not a zero that could be taken for a count.
    EXPECT_EQ(overview_rows(analyses[4]), "");
}

// Without the project's sm_log file and an analysis's LOG file the report still shows
// every analysis's data, and its line names the missing logs.
TEST(Report, MissingLogsAreNamedAndTheDataReported) {
    test::TempTree tree;
    const std::string project = "$001$064.EP_Model_1/";
    const std::string grf = "PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE\r\n"
                            "u;50;0.001;1;1;1;7\r\nu;100;0.002;1;2;2;7\r\n";
    for (const std::string id : {"4000001", "4000002"}) {
        tree.an_file("$001$064.AN" + id, "x\r\nA" + id + "\r\nNNC=" + id + "\r\nName " + id);
        tree.file(project + "A" + id + "/$001$064.GRF" + id, grf);
    }
    // Only the first analysis gets its LOG, so its line should lack just the project's sm_log,
    // while the second lacks both.
    tree.file(project + "A4000001/$001$064.LOG");
    // The missing logs are named as the temporary tree names them, with the system's
    // separator.
    const std::vector<ReportAnalysis> analyses =
        read_all({tree.base(), "1", {AnalysisType::nonlinear_stability_initial_state}, "u"},
                 native_separator);
    ASSERT_EQ(analyses.size(), 2u);
    const std::string sm_log =
        "Global LOG file not found: " + tree.path(project + "$001$064.sm_log");
    const std::string log = "LOG file not found: " + tree.path(project + "A4000002/$001$064.LOG");
    for (const ReportAnalysis& a : analyses) {
        // A missing log is not an error: the error stays empty, and the rows, status and both
        // graphs are there as usual.
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(a.rows, 2u);
        EXPECT_EQ(a.status, "full load");
        ASSERT_TRUE(a.figures.force && a.figures.step);
    }
    EXPECT_THAT(overview_outcome(analyses[0]), ::testing::EndsWith(" " + sm_log));
    // The notes follow the verdict, each after a space, the analysis's own LOG before the
    // project's sm_log.
    EXPECT_THAT(overview_outcome(analyses[1]), ::testing::EndsWith(" " + log + " " + sm_log));
    EXPECT_THAT(overview_outcome(analyses[1]), StartsWith("Initial increments"));
}

TEST(Report, WithoutTheInfoFolderThereIsNoReport) {
    test::TempTree tree;
    // The tree is empty, so the failure concerns the whole project. It is thrown as an Error,
    // since there is no list of analyses to attach it to.
    try {
        (void)find_report_analyses({tree.base(), "2", all_types, "u"}, '/');
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), StartsWith("Info folder not found at: " + tree.base()));
    }
}

TEST(Report, TheTextTableLinesUpItsColumns) {
    ReportAnalysis good;
    good.analysis.type = AnalysisType::nonlinear_stability_initial_state;
    // The "ü" takes two bytes in UTF-8 but one place on the line. The name is 14 characters in 15
    // bytes, and the expected table pads by characters; padding by bytes would shift this row.
    good.analysis.name = "BEM 015 Stütze";
    good.analysis.folder_name = "STAB_IS_0002";
    good.rows = 31;
    good.levels = {100, 100};
    good.status = "full load";
    good.verdict = "Initial increments only.";
    // Copied from the first row, so the type and folder stay equal and only the fields set below
    // differ.
    ReportAnalysis refined = good;
    refined.analysis.name = "B";
    refined.rows = 4;
    refined.levels = {90, 85};
    refined.status = "refined at 85-87.5 %";
    refined.verdict = "Refined.";
    // Printed as "-33 % (node changed)": -33.3 is rounded to a whole percent and the flag adds the
    // remark. The first row sets no stiffness and shows a dash.
    refined.stiffness = {-33.3, 85, true};
    // Name, rows and levels are left unset. Their cells come out blank but keep their width, so
    // the error text still starts in the STATUS column.
    ReportAnalysis bad;
    bad.analysis.type = AnalysisType::initial_imperfection;
    bad.analysis.folder_name = "G";
    bad.error = "Folder not found: /t/G";
    bad.status = bad.error;
    bad.state = RunState::error;
    const std::string table = overview_text_table({good, refined, bad});
    // Numbers are aligned right and text left, with two spaces between columns. The last row has
    // no verdict and ends right after its status, without trailing spaces.
    EXPECT_EQ(table,
              "TYPE          ANALYSIS        FOLDER        ROWS  APPLIED  CONVERGED             "
              "STIFFNESS  STATUS                VERDICT\n"
              "stability     BEM 015 Stütze  STAB_IS_0002    31    100 %      100 %            "
              "         –  full load             Initial increments only.\n"
              "stability     B               STAB_IS_0002     4     90 %       85 %  -33 % (node "
              "changed)  refined at 85-87.5 %  Refined.\n"
              "imperfection                  G                                                  "
              "           Folder not found: /t/G\n");
}

TEST(Report, StatusesOfTheSampleTreeAreTheOverviewsRowForRow) {
    const std::vector<ReportAnalysis> report = read_all({sample_base, "1", all_types, "u"});
    // Given '/' to match read_all's default; with another separator the paths inside the compared
    // analyses would differ.
    ProjectWatch watch(sample_base, "1", "u", '/');
    watch.open();
    const std::vector<OverviewRow>& overview = watch.rows();
    ASSERT_EQ(report.size(), overview.size());
    for (std::size_t i = 0; i < report.size(); ++i) {
        const AnalysisSummary& row = overview[i].summary;
        SCOPED_TRACE(report[i].analysis.an_path);
        // Compares the whole located analysis, paths included, so report and overview must have
        // chosen the same files.
        EXPECT_EQ(report[i].analysis, row.analysis);
        EXPECT_EQ(report[i].levels.applied, row.levels.applied);
        EXPECT_EQ(report[i].levels.converged, row.levels.converged);
        EXPECT_EQ(report[i].status, row.status);
        EXPECT_EQ(report[i].rows, row.rows);
        EXPECT_EQ(report[i].verdict, row.verdict);
        // Checked only for being there; the text itself is not compared with the overview.
        EXPECT_FALSE(report[i].picture.empty());
    }
}

// A folder two analyses share, with one's GRF file deleted: the report, the overview and
// the export each show the missing file as missing, and never the other analysis's data
// under its name; once the file is back, all of them read it.
TEST(Report, NoRoadShowsAnotherAnalysissFile) {
    test::TempTree tree;
    test::copy_sample_tree_without_imp2_grf(tree);
    const ReportScope scope{tree.base(), "1", all_types, "u"};
    // The overview and the temporary tree write paths with the system's own separator, as
    // the report does outside tests.
    ProjectWatch watch(tree.base(), "1", "u");
    watch.open();
    const std::string missing =
        "No GRF file of analysis 6000002 in: " + tree.path(test::shared_folder);

    // Not const, because the same variable takes the second reading once the file is back.
    std::vector<ReportAnalysis> report = read_all(scope, native_separator);
    ASSERT_EQ(report.size(), 5u);
    ASSERT_EQ(watch.rows().size(), 5u);
    EXPECT_EQ(report[4].analysis.name, "IMP 002");
    EXPECT_EQ(report[4].error, missing);
    // The path stays empty instead of pointing to the one GRF file left in the folder, which
    // belongs to IMP 001.
    EXPECT_EQ(report[4].analysis.grf_path, "");
    EXPECT_EQ(report[4].figures.error, missing);
    EXPECT_FALSE(report[4].figures.force.has_value());
    // The loop includes the failed analysis at index 4, so the overview must agree on the failure
    // as well as on the good rows.
    for (std::size_t i = 0; i < report.size(); ++i) {
        const AnalysisSummary& row = watch.rows()[i].summary;
        SCOPED_TRACE(row.analysis.an_path);
        EXPECT_EQ(report[i].analysis, row.analysis);
        EXPECT_EQ(report[i].status, row.status);
        EXPECT_EQ(report[i].rows, row.rows);
    }
    // The file left in the folder is IMP 001's: the export names it so, as the window does.
    const std::string imp1 = tree.path(test::imp1_grf);
    // The analysis name is looked up from the file's path, so the title tells whose data the file
    // holds.
    const GraphDescription exported =
        read_graph({imp1, GraphKind::force, "u", "1", scia_analysis_name_of_file(imp1)});
    EXPECT_THAT(exported.figure.title, HasSubstr("\"IMP 001\""));
    // Index 3 is IMP 001: the export draws as many rows as the report counted for the same file.
    EXPECT_EQ(exported.rows_drawn, report[3].rows);

    // Written again: every road reads it, the overview within a thorough pass.
    std::filesystem::copy_file(
        to_fs_path(std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP/" + test::imp2_grf),
        to_fs_path(tree.path(test::imp2_grf)));
    // The report finds and reads everything again on each call, so one call is enough to see the
    // restored file.
    report = read_all(scope, native_separator);
    EXPECT_EQ(report[4].status, "refined at 90-95 %");
    // The time is handed to refresh as a number, so the passes move ahead 500 at a time without
    // waiting.
    std::int64_t now = 1'000'000;
    // A single ordinary pass is not relied on to notice the file; this many passes in a row take
    // in a thorough one.
    for (std::size_t pass = 0; pass < passes_per_thorough_look; ++pass)
        watch.refresh(now += 500);
    EXPECT_EQ(watch.rows()[4].summary.status, "refined at 90-95 %");
    // Equality covers the GRF path too, so the overview must have taken up the restored file and
    // not just a new status.
    EXPECT_EQ(watch.rows()[4].summary.analysis, report[4].analysis);
}

} // namespace
} // namespace convdiag
