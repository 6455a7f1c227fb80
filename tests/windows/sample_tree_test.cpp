/*
 * Follows sample analyses from type to table using a native Windows path. For each case the type
 * is scanned for folders, one expected folder is searched for its graph files, and the folder path
 * that search returns then serves to read the analysis name and the convergence table.
 */
#include "base/core/fs_text.h"
#include "graphs/core/convergence_table.h"
#include "results/core/analysis_files.h"
#include "results/core/analysis_scan.h"
#include "results/core/result_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace convdiag {
namespace {

using ::testing::UnorderedElementsAre;

/// The committed sample tree, as a Windows user would type its path: backslashes only.
std::string sample_base() {
    // On Windows make_preferred turns the forward slashes, including those in the literal, into
    // backslashes; the test asserts that none is left.
    return from_fs_path(
        to_fs_path(std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP").make_preferred());
}

TEST(SampleTreeOnWindows, EveryAnalysisIsFoundNamedAndReadFromTypeToTable) {
    struct Case {
        const char* type;
        std::vector<std::string> folders; // the scan's result, in any listing order
        const char* folder;
        const char* grf;
        const char* name;
        std::size_t rows;
    };
    const std::vector<Case> cases = {
        {"Nonlinear stability - initial state",
         {"STAB_IS_0001", "STAB_IS_0002"},
         "STAB_IS_0001",
         "$001$064.GRF4000001",
         "BEM 012",
         174},
        {"Nonlinear stability - initial state",
         {"STAB_IS_0001", "STAB_IS_0002"},
         "STAB_IS_0002",
         "$001$064.GRF4000002",
         "BEM 015 Stütze",
         62},
        {"Nonlinear analysis", {"NL_0001"}, "NL_0001", "$001$064.GRF1000001", "NC 101", 162},
        {"Initial global geometrical imperfection analysis",
         {"GLOB_IMP_0001", "GLOB_IMP_0001"},
         "GLOB_IMP_0001",
         "$001$064.GRF6000001",
         "IMP 001",
         28},
        // The lower-case name finds $001$064.AN6000002.
        {"Initial global geometrical imperfection analysis",
         {"GLOB_IMP_0001", "GLOB_IMP_0001"},
         "GLOB_IMP_0001",
         "$001$064.grf6000002",
         "IMP 002",
         104},
    };
    const std::string base = sample_base();
    ASSERT_EQ(base.find('/'), std::string::npos) << base;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grf);
        const AnalysisScan scan =
            scan_analyses({"26.0", "1", base, c.type}, [](const std::string&) {});
        // ASSERT rather than EXPECT, because the values are dereferenced next; a failure ends the
        // whole test, so later cases do not run.
        ASSERT_FALSE(scan.error) << *scan.error;
        ASSERT_TRUE(scan.values);
        // Sorting a copy removes the listing order but keeps duplicates: GLOB_IMP_0001 must come
        // back twice. The folders of a new case must therefore be written in ascending order,
        // repeats included.
        std::vector<std::string> sorted = *scan.values;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.folders);

        const AnalysisFiles found = locate_analysis_files(base, "1", c.folder);
        ASSERT_FALSE(found.error) << *found.error;
        EXPECT_THAT(found.grf_names, ::testing::Contains(c.grf));
        // The name is looked up with the case's own spelling, so grf6000002 in lower case must
        // still give IMP 002.
        EXPECT_EQ(scia_analysis_name(*found.folder, c.grf), c.name);
        const ConvergenceTable table =
            read_convergence_table(join_path(*found.folder, c.grf), force_graph_columns);
        EXPECT_EQ(table.row_count(), c.rows);
    }
}

} // namespace
} // namespace convdiag
