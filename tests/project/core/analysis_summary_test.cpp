/*
 * Checks how one analysis of a project is condensed into a summary: its run state, status text,
 * load levels, counts and thinned picture. The tests that need only table rows build a summary in
 * memory through summary_of. The others write a throw-away project with add_analysis, then call
 * locate_summary to find the files and read_summary to fill in the data, in that order. A file
 * that is missing or cannot be parsed is expected to end up as text inside the summary, and only a
 * missing Info folder is expected to throw.
 */
#include "project/core/analysis_summary.h"

#include "base/core/error.h"
#include "tests/project/core/project_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace convdiag {
namespace {

// The project fixture: its TEMP tree, analyses and GRF tables.
using namespace test;

// Takes rows without a header, since grf_table puts it in front, and parses them with the same
// required columns a summary read asks for. No project is involved, so the analysis part of the
// result stays at its defaults and only what the table yields can be tested.
AnalysisSummary summary_of(std::string_view rows, std::string_view entity = "u") {
    AnalysisSummary summary;
    summarise_table(summary,
                    parse_convergence_table(grf_table(rows), "t.grf",
                                            purpose_columns(ReadPurpose::summary).required),
                    entity);
    return summary;
}

/// Every analysis of the project summarised for u, as the overview opens them.
std::vector<AnalysisSummary> summarise_project(const std::string& base, std::string_view order) {
    std::vector<AnalysisSummary> all;
    // Rows keep the order in which project_an_names returns the names; nothing is sorted here, so
    // a test on the order of the result tests that function. A missing Info folder throws before
    // the first summary is made.
    for (const std::string& name :
         project_an_names(info_folder(base, order, native_separator), all_analysis_types)) {
        all.push_back(locate_summary(base, order, name));
        // Must follow locate_summary, which supplies the analysis and its paths. A failure to read
        // stays in this element as its error, so one bad analysis does not shorten the list.
        read_summary(all.back(), "u");
    }
    return all;
}

TEST(AnalysisSummary, StatusAndCountsFromTheTable) {
    struct Case {
        const char* what;
        const char* rows;
        const char* entity;
        RunState state;
        std::string status;
        std::size_t rows_kept;
        // Empty means that there is no such level, which is not the same as a level of 0 %.
        std::optional<double> applied, converged;
        std::size_t increments, iterations;
    };
    // Several rows at one load make one increment but separate iterations: 50, 50, 100 gives 2 and
    // 3. The first drop in load starts a refinement, whose rows are kept but not counted: 80, 90,
    // 85, 87.5 keeps 4 rows, applies 90 and counts 2 increments and 2 iterations. A run stopped at
    // 62.25 after 20 has converged only at 20, as its last level is not taken as reached. A last
    // line without its line end is dropped; counting "u;40" after 50 would turn a stopped run into
    // a refined one.
    const std::vector<Case> cases{
        {"initial increments reach 100 %", "u;50;1;1\nfi;50;9;1\nu;50;2;2\nu;100;3;3\n", "u",
         RunState::full_load, "full load", 3, 100, 100, 2, 3},
        {"beyond 100 % is the full load too", "u;60;1;1\nu;100.5;2;2\n", "u", RunState::full_load,
         "full load", 2, 100.5, 100.5, 2, 2},
        {"refinement between two levels", "u;80;1;1\nu;90;2;2\nu;85;3;3\nu;87.5;4;4\n", "u",
         RunState::refined, "refined at 85-87.5 %", 4, 90, 85, 2, 2},
        {"refinement at one level", "u;90;1;1\nu;85;2;2\nu;85;3;3\n", "u", RunState::refined,
         "refined at 85 %", 3, 90, std::nullopt, 1, 1},
        {"a refinement after 100 % is still a refinement", "u;100;1;1\nu;95;2;2\n", "u",
         RunState::refined, "refined at 95 %", 2, 100, std::nullopt, 1, 1},
        {"stopped below the full load", "u;10;1;1\nu;20;2;2\nu;62.25;3;3\n", "u", RunState::stopped,
         "stopped at 62.25 %", 3, 62.25, 20, 3, 3},
        {"no rows of the entity", "fi;50;1;1\nfi;100;2;2\n", "u", RunState::no_data, "no data", 0,
         std::nullopt, std::nullopt, 0, 0},
        {"header only", "", "u", RunState::no_data, "no data", 0, std::nullopt, std::nullopt, 0, 0},
        {"phi keeps the fi rows", "u;100;1;1\nfi;40;1;1\nfi;30;2;2\n", "phi", RunState::refined,
         "refined at 30 %", 2, 40, std::nullopt, 1, 1},
        {"a half-written last row is not counted", "u;50;1;1\nu;100;2;2\nu;100;0.0", "u",
         RunState::full_load, "full load", 2, 100, 100, 2, 2},
        {"a half-written row is not a refinement", "u;50;1;1\nu;40", "u", RunState::stopped,
         "stopped at 50 %", 1, 50, std::nullopt, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AnalysisSummary s = summary_of(c.rows, c.entity);
        EXPECT_EQ(s.state, c.state);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.rows, c.rows_kept);
        EXPECT_EQ(s.levels.applied, c.applied);
        EXPECT_EQ(s.levels.converged, c.converged);
        EXPECT_EQ(s.increments, c.increments);
        EXPECT_EQ(s.iterations, c.iterations);
        // Holds for the "no data" cases too: a table without rows of the entity is a state of its
        // own, not an error.
        EXPECT_TRUE(s.error.empty());
        EXPECT_FALSE(s.verdict.empty());
    }
}

TEST(AnalysisSummary, PictureIsGraphBsPartsThinnedToItsColumns) {
    // The load falls from 90 to 85 at step 3, so the line splits there: steps 1 and 2 form the
    // blue part and step 3 alone the red one. The x values are steps and the y values come from
    // VALUE, which is why both ranges end at 3.
    const AnalysisSummary split = summary_of("u;80;1;1\nu;90;2;2\nu;85;3;3\n");
    ASSERT_EQ(split.picture.parts.size(), 2u);
    EXPECT_EQ(split.picture.parts[0].colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(split.picture.parts[1].colour, (Rgb{255, 0, 0}));
    EXPECT_THAT(split.picture.parts[1].x, ::testing::ElementsAre(3));
    EXPECT_EQ(split.picture.x_min, 1);
    EXPECT_EQ(split.picture.x_max, 3);
    EXPECT_EQ(split.picture.y_max, 3);

    // 10,000 rows with one spike: the thinned line keeps the spike and both ends.
    std::string rows;
    // The load climbs from 0.01 to 100 without ever falling, so there is no refinement and the
    // picture stays a single part, drawn in green.
    for (int i = 1; i <= 10000; ++i)
        rows += "u;" + std::to_string(i / 100.0) + ";" + (i == 4321 ? "50" : "1") + ";" +
                std::to_string(i) + "\n";
    const AnalysisSummary many = summary_of(rows);
    ASSERT_EQ(many.picture.parts.size(), 1u);
    const SeriesPart& part = many.picture.parts[0];
    EXPECT_EQ(part.colour, (Rgb{0, 128, 0}));
    // A column contributes at most four points (first, lowest, highest, last), which bounds the
    // size however many rows there are.
    EXPECT_LE(part.x.size(), 4 * picture_columns);
    EXPECT_EQ(part.x.front(), 1);
    EXPECT_EQ(part.x.back(), 10000);
    EXPECT_THAT(part.y, ::testing::Contains(50));
    EXPECT_EQ(many.picture.y_max, 50);
}

TEST(AnalysisSummary, PictureKeepsEachColumnsFirstLowestHighestAndLastInFileOrder) {
    // 1,000 steps, and in the stretch of steps 501 to 506 the values come 5, 9, 1, 7, 6, 5:
    // the picture's line must go 5, 9, 1, 5 there (first, highest, lowest, last), as the
    // rows do, and not from the highest straight on to the next stretch.
    std::string rows;
    const double stretch[] = {5, 9, 1, 7, 6, 5};
    for (int i = 1; i <= 1000; ++i) {
        // Index 0 of the stretch is step 501 and index 5 is step 506; all other steps are 5, so
        // the extremes can come only from here.
        const double value = i >= 501 && i <= 506 ? stretch[i - 501] : 5;
        rows += "u;" + std::to_string(i / 10.0) + ";" + std::to_string(value) + ";" +
                std::to_string(i) + "\n";
    }
    const AnalysisSummary summary = summary_of(rows);
    const SeriesPart& part = summary.picture.parts.at(0);
    std::vector<double> inside;
    for (std::size_t i = 0; i < part.x.size(); ++i)
        if (part.x[i] >= 501 && part.x[i] <= 506)
            inside.push_back(part.y[i]);
    // Steps 501, 502, 503 and 506 survive; 504 and 505 (7 and 6) are neither an end nor an
    // extreme. This needs 501 to 506 to fill exactly one column: if picture_columns or the number
    // of steps changes, the stretch has to move to the new column bounds.
    EXPECT_THAT(inside, ::testing::ElementsAre(5, 9, 1, 5));
}

TEST(AnalysisSummary, MissingFilesKeepTheNameFromTheAnFile) {
    struct Case {
        const char* what;
        std::function<void(const TempTree&)> break_it;
        // A function rather than a string, because the message contains the path of a tree that is
        // created only when the case runs.
        std::function<std::string(const TempTree&)> error;
    };
    const auto folder = [](const TempTree& t) { return t.path(project_dir + "/NL_0001"); };
    const std::vector<Case> cases{
        {"no folder",
         [&](const TempTree& t) { std::filesystem::remove_all(to_fs_path(folder(t))); },
         [&](const TempTree& t) { return "Folder not found: " + folder(t); }},
        {"no GRF",
         [&](const TempTree& t) {
             std::filesystem::remove(
                 to_fs_path(t.path(project_dir + "/NL_0001/$001$064.GRF1000001")));
         },
         [&](const TempTree& t) { return "No GRF files found in: " + folder(t); }},
        {"another analysis's GRF files only",
         [&](const TempTree& t) {
             std::filesystem::remove(
                 to_fs_path(t.path(project_dir + "/NL_0001/$001$064.GRF1000001")));
             // Files with other ids keep the folder from being empty of GRF files, so the message
             // must differ from that of the case before.
             t.file(project_dir + "/NL_0001/$001$064.GRF1000007", "");
             t.file(project_dir + "/NL_0001/$001$064.GRF1000008", "");
         },
         [&](const TempTree& t) { return "No GRF file of analysis 1000001 in: " + folder(t); }},
        {"a bad table",
         [&](const TempTree& t) {
             // PERCENT_FORCE and STEP are absent from this header, so the file is found but its
             // table is rejected.
             t.file(project_dir + "/NL_0001/$001$064.GRF1000001", "PAR;VALUE\nu;1\n");
         },
         [&](const TempTree& t) {
             // Only the path in front is pinned; the parser's own wording after it is left free,
             // hence the StartsWith below.
             return t.path(project_dir + "/NL_0001/$001$064.GRF1000001") + ": ";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempTree tree;
        add_analysis(tree, "1000001", "NL_0001", "BEM 012", grf_table("u;100;1;1\n"));
        // Has to come after add_analysis, which writes the intact files, and before
        // locate_summary, which looks for them.
        c.break_it(tree);
        AnalysisSummary s = locate_summary(tree.base(), "1", "$001$064.AN1000001");
        read_summary(s, "u");
        EXPECT_EQ(s.analysis.type, AnalysisType::nonlinear_analysis);
        EXPECT_EQ(s.analysis.name, "BEM 012");
        EXPECT_EQ(s.analysis.folder_name, "NL_0001");
        EXPECT_EQ(s.state, RunState::error);
        EXPECT_THAT(s.error, ::testing::StartsWith(c.error(tree)));
        // The status repeats the error, so a list that shows only the status still tells what went
        // wrong.
        EXPECT_EQ(s.status, s.error);
        EXPECT_EQ(s.rows, 0u);
        EXPECT_TRUE(s.picture.empty());
    }
}

// The logs are extras where the data is the point: without the LOG file, the sm_log file
// or both, the summary reads the GRF file and names what is missing.
TEST(AnalysisSummary, MissingLogsAreNamedAndTheDataShown) {
    const std::string log = project_dir + "/NL_0001/$001$064.LOG";
    const std::string sm_log = project_dir + "/$001$064.sm_log";
    struct Case {
        const char* what;
        std::vector<std::string> removed;
    };
    for (const Case& c : std::vector<Case>{
             {"no LOG", {log}}, {"no sm_log", {sm_log}}, {"neither", {log, sm_log}}}) {
        SCOPED_TRACE(c.what);
        const TempTree tree;
        add_analysis(tree, "1000001", "NL_0001", "BEM 012", grf_table("u;50;1;1\nu;100;2;2\n"));
        std::string missing;
        // Builds the expected text in the order of the removed files, one message per line. With
        // both gone, the LOG file's line comes first and the sm_log file's second.
        for (const std::string& removed : c.removed) {
            std::filesystem::remove(to_fs_path(tree.path(removed)));
            missing += (missing.empty() ? "" : "\n") +
                       std::string(removed == log ? "LOG file not found: "
                                                  : "Global LOG file not found: ") +
                       tree.path(removed);
        }
        AnalysisSummary s = locate_summary(tree.base(), "1", "$001$064.AN1000001");
        read_summary(s, "u");
        EXPECT_EQ(s.error, "");
        EXPECT_EQ(s.status, "full load");
        EXPECT_EQ(s.rows, 2u);
        EXPECT_EQ(s.analysis.missing_logs, missing);
        // The path is empty exactly when the LOG file was removed. Looking at the first entry is
        // enough because "neither" lists the LOG file first; keep that order when adding cases.
        EXPECT_EQ(s.analysis.log_path.empty(), c.removed.front() == log);
    }
}

TEST(AnalysisSummary, ProjectListsEveryTypeInTheDropDownsOrder) {
    const TempTree tree;
    // The analyses are added out of order on purpose: the expected list groups them by type (4, 1,
    // 6) and sorts by id within a type, so 4000001 precedes 4000002 although it is written later.
    add_analysis(tree, "6000001", "GLOB_IMP_0001", "IMP 1", grf_table("u;100;1;1\n"));
    add_analysis(tree, "1000001", "NL_0001", "NL 1", grf_table("u;30;1;1\n"));
    add_analysis(tree, "4000002", "STAB_IS_0002", "STAB 2", grf_table("u;90;1;1\nu;80;1;2\n"));
    // Has fi rows only, so a summary for u finds the table but no data in it.
    add_analysis(tree, "4000001", "STAB_IS_0001", "STAB 1", grf_table("fi;90;1;1\n"));
    // Not AN files of the overview: wrong length, lower-case prefix, another type digit.
    tree.an_file("$001$064.AN40000011", "x\nSTAB_IS_0001\n");
    tree.an_file("$001$064.an4000003", "x\nSTAB_IS_0001\n");
    tree.an_file("$001$064.AN9000001", "x\nSTAB_IS_0001\n");
    // An AN file without a folder line keeps its row with the scan's message.
    tree.an_file("$001$064.AN1000002", "only one line");

    const std::vector<AnalysisSummary> all = summarise_project(tree.base(), "1");
    std::vector<std::string> seen;
    for (const AnalysisSummary& s : all)
        seen.push_back(s.analysis.id + " " + s.status);
    const std::string an2 = tree.path(project_dir + "/Info/$001$064.AN1000002");
    EXPECT_THAT(seen, ::testing::ElementsAre(
                          "4000001 no data", "4000002 refined at 80 %", "1000001 stopped at 30 %",
                          "1000002 File " + an2 + " does not have a valid second line.",
                          "6000001 full load"));
    EXPECT_EQ(all[0].analysis.type, AnalysisType::nonlinear_stability_initial_state);
    EXPECT_EQ(all[4].analysis.type, AnalysisType::initial_imperfection);
    EXPECT_TRUE(all[0].written_ms.has_value());
}

TEST(AnalysisSummary, MissingInfoFolderIsTheOneError) {
    const TempTree tree;
    // The inner catch checks the message and throws again, so that EXPECT_THROW can still check
    // the type. Without the second throw the test would fail even on the right error.
    EXPECT_THROW(
        {
            try {
                (void)summarise_project(tree.base(), "3");
            } catch (const Error& e) {
                EXPECT_THAT(e.what(), ::testing::StartsWith("Info folder not found at: "));
                throw;
            }
        },
        Error);
}

} // namespace
} // namespace convdiag
