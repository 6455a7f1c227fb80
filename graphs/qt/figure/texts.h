#pragma once

// The fixed texts of the figure windows, written exactly as shown (em dashes,
// trailing spaces and line breaks are part of the text).

#include <string_view>

namespace convdiag::texts {

// The status line of a followed figure: "<N> rows · read HH:mm:ss", then
// " · read at HH:mm:ss failed: <why>" after a failed read and " · <warning>".
inline constexpr std::string_view follow_one_row = " row";
inline constexpr std::string_view follow_rows = " rows";
inline constexpr std::string_view follow_read = " · read ";
inline constexpr std::string_view follow_read_at = " · read at ";
inline constexpr std::string_view follow_failed = " failed: ";
inline constexpr std::string_view follow_separator = " · ";
inline constexpr std::string_view follow_time_format = "HH:mm:ss";

// The status line of a comparison: "<N> analyses · " before the rows and time of reading,
// then each file that shows no new curve, with why, and whether its last curve stays.
inline constexpr std::string_view comparison_analyses = " analyses · ";
inline constexpr std::string_view comparison_failure_separator = " · ";
inline constexpr std::string_view comparison_curve_kept = " (its last curve stays)";

// Figure windows: the title is followed by the window's number, and follows what the
// figure shows and the separator.
inline constexpr std::string_view figure_window_title = "Figure ";
inline constexpr std::string_view figure_window_title_separator = " - ";
inline constexpr std::string_view figure_home = "Home";
inline constexpr std::string_view figure_home_tip = "Reset original view (h, r, Home)";
inline constexpr std::string_view figure_back = "Back";
inline constexpr std::string_view figure_back_tip = "Back to previous view (c, Left, Backspace)";
inline constexpr std::string_view figure_forward = "Forward";
inline constexpr std::string_view figure_forward_tip = "Forward to next view (v, Right)";
inline constexpr std::string_view figure_pan = "Pan";
inline constexpr std::string_view figure_pan_tip = "Left button pans, the wheel zooms (p)";
inline constexpr std::string_view figure_zoom = "Zoom";
inline constexpr std::string_view figure_zoom_tip = "Zoom to rectangle (o)";
inline constexpr std::string_view figure_save = "Save";
inline constexpr std::string_view figure_save_tip = "Save the figure (s, Ctrl+S)";
inline constexpr std::string_view figure_grid = "Grid";
inline constexpr std::string_view figure_copy = "Copy";
inline constexpr std::string_view figure_copy_tip =
    "Copy the figure to the clipboard as an image, as Save writes it (Ctrl+C)";
inline constexpr std::string_view figure_copy_error_title = "Error copying the figure";
inline constexpr std::string_view figure_close = "Close";
inline constexpr std::string_view figure_full_screen = "Full screen";
inline constexpr std::string_view figure_unpin = "Remove the pinned boxes";
inline constexpr std::string_view figure_keys_tip =
    "Near a point, its row from the file; a click pins it, a click on the box or Esc "
    "removes it.\nKeys: g grid, f full screen, q or Ctrl+W close, Ctrl+C copy, s or Ctrl+S "
    "save, n labels";
// "n" for the black numbers: "l", the obvious letter, is the log-scale key of the plotting
// package whose keys the figure windows follow.
inline constexpr std::string_view figure_labels = "Labels";
inline constexpr std::string_view figure_labels_tip = "Show the black numbers at the points (n)";
inline constexpr std::string_view figure_follow = "Follow file";
inline constexpr std::string_view figure_follow_tip =
    "Read the file again as the analysis writes it and redraw, keeping the view (w)";
inline constexpr std::string_view figure_save_dialog_title = "Choose a filename to save to";
inline constexpr std::string_view figure_save_filters =
    "Portable Network Graphics (*.png);;Scalable Vector Graphics (*.svg);;"
    "Portable Document Format (*.pdf)";
inline constexpr std::string_view figure_save_error_title = "Error saving file";
inline constexpr std::string_view figure_save_unknown_format =
    "Unknown file type: choose a name ending in .png, .svg or .pdf.";
inline constexpr std::string_view figure_save_failed = "Could not write the file:\n";

// The progress line while a large GRF file is read for a new figure window:
// "Reading $001$064.GRF4000001 (52.3 MB)".
inline constexpr std::string_view reading_graph_file = "Reading ";
inline constexpr std::string_view reading_size_before = " (";
inline constexpr std::string_view reading_size_after = " MB)";
// The progress line while a comparison's files are read for its window.
inline constexpr std::string_view reading_comparison = "Reading the compared GRF files";

} // namespace convdiag::texts
