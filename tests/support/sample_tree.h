#pragma once

// The committed sample tree (examples/TEMP), as every suite that walks it expects to find
// it: one row per GRF file, from the analysis type chosen to the rows of its table.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag::sample_tree {

struct Analysis {
    std::string_view what; ///< what the row shows about the tree
    std::string_view type; ///< the analysis type, as the drop-down shows it
    std::string_view folder;
    std::string_view grf;
    std::string_view name; ///< the name SCIA Engineer gives the analysis
    std::size_t rows;      ///< the rows of its convergence table
    /// The stiffness left of its u rows, as the overview shows it: the secant stiffness
    /// between its last two converged levels against that between its first two, worked
    /// out by hand from the rows.
    std::string_view stiffness_left;
};

inline constexpr std::array<Analysis, 5> analyses{{
    {"stability, refined", "Nonlinear stability - initial state", "STAB_IS_0001",
     "$001$064.GRF4000001", "BEM 012", 174, "2.2 %"},
    {"stability, big-endian AN file", "Nonlinear stability - initial state", "STAB_IS_0002",
     "$001$064.GRF4000002", "BEM 015 Stütze", 62, "48 %"},
    {"nonlinear analysis", "Nonlinear analysis", "NL_0001", "$001$064.GRF1000001", "NC 101", 162,
     "1.4 %"},
    {"imperfection, shared folder", "Initial global geometrical imperfection analysis",
     "GLOB_IMP_0001", "$001$064.GRF6000001", "IMP 001", 28, "45 %"},
    // The lower-case name finds $001$064.AN6000002; its AN file names the same folder.
    {"imperfection, shared folder, lower-case name",
     "Initial global geometrical imperfection analysis", "GLOB_IMP_0001", "$001$064.grf6000002",
     "IMP 002", 104, "6.6 %"},
}};

/// Returns the folders the analysis scan lists for a type, sorted: one per AN file, so a
/// folder two analyses share comes twice.
inline std::vector<std::string> folders_of_type(std::string_view type) {
    std::vector<std::string> folders;
    for (const Analysis& a : analyses)
        if (a.type == type)
            folders.emplace_back(a.folder);
    std::sort(folders.begin(), folders.end());
    return folders;
}

} // namespace convdiag::sample_tree
