#pragma once

// The texts the project overview window shows.

namespace convdiag::texts {

inline constexpr const char* overview_converged_tip =
    "The highest load level the rows prove converged: a later row applies a higher level, "
    "or the run stopped growing at full load without a refinement.";

} // namespace convdiag::texts
