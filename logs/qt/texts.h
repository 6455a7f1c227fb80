/*
 * Holds the wording that plot_LOG_help puts on screen: an introduction above the example figure, a
 * long explanation below it, and the short texts around them. The two long ones go through
 * make_text, which shows them as plain text in a word-wrapped label of fixed width, so a "\n" here
 * is a forced break and longer lines wrap by themselves. The texts pass through from_utf8, so
 * their bytes have to be UTF-8, em dashes included. Both long texts describe one example run, so
 * their numbers have to agree with each other.
 */
#pragma once

// The fixed texts of the LOG explanation window, written exactly as shown (em dashes,
// trailing spaces and line breaks are part of the text).

#include <string_view>

namespace convdiag::texts {

// LOG explanation window.
inline constexpr std::string_view log_help_title = "LOG file explanation";
// Caption of the button at the foot of the scrolled column. The window has WA_DeleteOnClose, so
// pressing it destroys the window as well as hiding it.
inline constexpr std::string_view log_help_close_button = "Close";
// Set in the figure's own label when the image loads as a null pixmap, so the column keeps its
// order and the texts around it stay.
inline constexpr std::string_view log_help_figure_unavailable =
    "(The LOG explanation figure could not be loaded.)";
// Adjacent literals join with nothing between them, so the space at the end of a fragment is what
// keeps two words apart. The counts given here return in log_help_explanation: 7 iterations in the
// first increment and 80 in the second make its ITER TOT of 87, so a change to one needs a change
// to the other.
inline constexpr std::string_view log_help_introduction =
    "Some basic information about *.LOG file data for the nonlinear analysis is provided here."
    "\n\n"
    "The explanation is illustrated using a specific example."
    "\n\n"
    "Below is a figure showing the layout of a *.LOG file section. Note: in this example, the "
    "nonlinear analysis was configured to perform only two increments, with a maximum of 80 "
    "iterations per increment. Therefore, the 80th iteration in the second increment marks the "
    "end of the analysis. The first increment converged on the 7th iteration.";

// One source line per shown line: the indents and the runs of spaces are part of the text.
inline constexpr std::string_view log_help_explanation =
    "As shown above, each section separated by a line of '- - - - - - -' in the *.LOG file "
    "corresponds to a single iteration and contains the following information:\n"
    "\n"
    "#A = NNC, INCR, ITER, ITER2:   1000001   2   79   1\n"
    "          NNC = 1000001 — number of the nonlinear combination being calculated (same for all "
    "iterations)\n"
    "          INCR = 2 — increment number\n"
    "          ITER = 79 — iteration number within the increment (iterations are not cumulative)\n"
    "          ITER2 = 1 — currently not used\n"
    "\n"
    "#B = Physical times of events occurring within each iteration, listed directly in the *.LOG "
    "file.\n"
    "\n"
    "#C = Minimal and maximal stiffness matrix values (in base units). A rapid change in the "
    "minimal value between two subsequent iterations or increments may indicate numerical "
    "instability, such as a hinge diverging — though this is not a general rule. These values are "
    "usually not the most useful for end users.\n"
    "\n"
    "#D = coef_v1 (in double precision) — related to the load considered in the current "
    "iteration.\n"
    "\n"
    "#E = test_def, conv, conv_tot, ich, ichp:\n"
    "         Example for iteration 79:   T F F  1  0\n"
    "         Example for iteration 80:   T F T  0  2\n"
    "\n"
    "         test_def = T/F — whether convergence was achieved based on deformation criteria (no "
    "significant deformation difference between successive iterations)\n"
    "         conv = T/F — whether convergence was achieved in general\n"
    "         conv_tot = T/F — whether overall equilibrium was reached (sum of loads equals sum of "
    "reactions)\n"
    "         ich = number of unbalanced entities (elements, hinges, supports, etc.) requiring "
    "further iteration\n"
    "         ichp = number of priority changes that must be addressed (e.g., tension in a "
    "compression-only element or tension exceeding limit in concrete nonlinear material)\n"
    "\n"
    "#F = OUT_2D, unconverged material-pnlin = 2 — indicates that two shell elements could not "
    "carry the applied load.\n"
    "\n"
    "In the example above, during the 79th iteration, one element was still unbalanced, so "
    "another iteration followed. In the 80th iteration, although equilibrium was achieved "
    "mathematically (ich = 0), the material nonlinearity prevented the forces from being "
    "sustained — two elements exceeded allowable stresses.\n"
    "\n"
    "#G = At the end of the iteration, the *.LOG file summarizes problematic elements detected in "
    "the final step.\n"
    "\n"
    "Further notes: ITER TOT = 87 — this number indicates the total count of iterations across "
    "all increments (in this case, 7 iterations in the first increment + 80 in the second "
    "increment).";

} // namespace convdiag::texts
