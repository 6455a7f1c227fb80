/*
 * Follows each expected row of the sample tree from its analysis type to its convergence table.
 * The scan by type has to list the folders, the look-up by folder has to list the row's GRF file,
 * and that file has to lead to the analysis name and the row count of the table.
 */
#include "base/core/fs_text.h"
#include "graphs/core/convergence_table.h"
#include "results/core/analysis_files.h"
#include "results/core/analysis_scan.h"
#include "results/core/result_tree.h"
#include "tests/support/sample_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace convdiag {
namespace {

using ::testing::UnorderedElementsAre;

/// The committed sample tree, as a Windows user would type its path: backslashes only.
std::string sample_base() {
    return from_fs_path(
        to_fs_path(std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP").make_preferred());
}

TEST(SampleTreeOnWindows, EveryAnalysisIsFoundNamedAndReadFromTypeToTable) {
    const std::string base = sample_base();
    // make_preferred changes '/' only where the platform's separator is a backslash; a slash left
    // here would mean the paths below no longer test that form.
    ASSERT_EQ(base.find('/'), std::string::npos) << base;
    for (const sample_tree::Analysis& c : sample_tree::analyses) {
        SCOPED_TRACE(c.what);
        const AnalysisScan scan =
            scan_analyses({"26.0", "1", base, std::string(c.type)}, [](const std::string&) {});
        ASSERT_FALSE(scan.error) << *scan.error;
        ASSERT_TRUE(scan.values);
        // A sorted copy is compared, so the scan's own order does not matter, but a folder two
        // analyses share still has to come twice.
        std::vector<std::string> sorted = *scan.values;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, sample_tree::folders_of_type(c.type));

        const AnalysisFiles found = locate_analysis_files(base, "1", std::string(c.folder));
        ASSERT_FALSE(found.error) << *found.error;
        EXPECT_THAT(found.grf_names, ::testing::Contains(std::string(c.grf)));
        EXPECT_EQ(scia_analysis_name(*found.folder, std::string(c.grf)), c.name);
        const ConvergenceTable table = read_convergence_table(
            join_path(*found.folder, std::string(c.grf)), force_graph_columns);
        EXPECT_EQ(table.row_count(), c.rows);
    }
}

} // namespace
} // namespace convdiag
