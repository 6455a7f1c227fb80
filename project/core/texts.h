#pragma once

// The texts the project overview's engine forms, written exactly as shown.

#include <string_view>

namespace convdiag::texts {

// What happened at the end of a run: "reached full load and stopped", "stopped at 62.5 %
// (converged 60 %), quiet for 5 min", "refined at 85-87.5 % (converged 80 %), quiet for
// 5 min", "GRF file vanished". The status stands first for a quiet run, the converged
// level in the brackets.
inline constexpr std::string_view run_end_full_load = "reached full load and stopped";
inline constexpr std::string_view run_end_before_converged = " (converged ";
inline constexpr std::string_view run_end_nothing_converged = " (nothing converged";
inline constexpr std::string_view run_end_before_quiet = "), quiet for ";
inline constexpr std::string_view run_end_vanished = "GRF file vanished";
inline constexpr std::string_view run_end_minutes = " min";
inline constexpr std::string_view run_end_seconds = " s";

// The status of a run still growing below full load: "running, at 90 %".
inline constexpr std::string_view status_running_at = "running, at ";
inline constexpr std::string_view status_percent = " %";

} // namespace convdiag::texts
