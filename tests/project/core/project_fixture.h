#pragma once

// A project of small analyses in a throw-away TEMP tree, for the overview's tests.

#include "tests/support/temp_tree.h"

#include <string>
#include <string_view>

namespace convdiag::test {

inline const std::string project_dir = "$001$064.EP_Model_1";

/// A GRF table of the four columns a summary reads, one "PAR;PERCENT_FORCE;VALUE;STEP"
/// line per row given as "u;50;0.01;3" (the header is added).
inline std::string grf_table(std::string_view rows) {
    return "PAR;PERCENT_FORCE;VALUE;STEP\n" + std::string(rows);
}

/// Writes one analysis: its AN file (folder on line 2, name as the 4th non-blank line),
/// its folder with a LOG file and the GRF file of the same id, and the project's sm_log.
/// Returns the GRF path.
inline std::string add_analysis(const TempTree& tree, std::string_view id, std::string_view folder,
                                std::string_view name, std::string_view grf) {
    tree.file(project_dir + "/$001$064.sm_log", "log");
    tree.an_file("$001$064.AN" + std::string(id),
                 "header\n" + std::string(folder) + "\n\nline 3\n" + std::string(name) + "\n");
    tree.file(project_dir + "/" + std::string(folder) + "/$001$064.LOG", "log");
    return tree.file(project_dir + "/" + std::string(folder) + "/$001$064.GRF" + std::string(id),
                     grf);
}

} // namespace convdiag::test
