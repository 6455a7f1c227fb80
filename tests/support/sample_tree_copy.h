#pragma once

// The sample TEMP tree (examples/TEMP) copied into a throw-away tree, and the damaged
// forms of it that every road reading an analysis must answer alike: the window's
// handlers, the overview's watch, the report and the export.

#include "tests/support/temp_tree.h"

#include <filesystem>
#include <string>

namespace convdiag::test {

inline const std::string sample_project = "$001$064.EP_Model_1";

/// The folder two analyses of the sample tree share, and IMP 002's own GRF file in it.
inline const std::string shared_folder = sample_project + "/GLOB_IMP_0001";
inline const std::string imp2_grf = shared_folder + "/$001$064.grf6000002";
inline const std::string imp1_grf = shared_folder + "/$001$064.GRF6000001";

/// Copies the sample tree into `tree`, project 1 at its base.
inline void copy_sample_tree(const TempTree& tree) {
    std::filesystem::copy(to_fs_path(std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP"),
                          to_fs_path(tree.base()),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

/// The sample tree with IMP 002's GRF file deleted from the folder it shares with IMP 001:
/// the one file left there is IMP 001's, never IMP 002's.
inline void copy_sample_tree_without_imp2_grf(const TempTree& tree) {
    copy_sample_tree(tree);
    std::filesystem::remove(to_fs_path(tree.path(imp2_grf)));
}

} // namespace convdiag::test
