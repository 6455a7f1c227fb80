/*
 * String constants for what the program shows: captions, entry defaults, message box texts and the
 * words of the figure windows. They are views of string literals, fixed at compile time, so they
 * cannot dangle and need no initialisation order. The window code turns them into QString with
 * from_utf8, while the command-line code joins them as std::string. Some are more than captions:
 * the defaults become real input, and prefixes are completed by text appended at run time.
 */
#pragma once

// Every fixed text the user reads, in one place, written exactly as shown (em dashes,
// trailing spaces and line breaks are part of the text).

#include <string_view>

namespace convdiag::texts {

// The compiler joins adjacent literals with nothing between them, so the space that ends the first
// piece is what keeps "global" and "geometrical" apart.
inline constexpr std::string_view main_window_title =
    "Diagnostic tool for nonlinear stability, nonlinear analysis and 'initial global "
    "geometrical imperfection' analysis";

// Main window rows.
inline constexpr std::string_view version_label = "SCIA Engineer version (e.g., 26.0):";
// Stands in version_entry as ordinary text, so the handlers read it as if the user had typed it.
// It is also the example given in version_label; change both together.
inline constexpr std::string_view version_default = "26.0";
// Qt takes a single & in a button text as the mark of a shortcut letter, so a literal one would
// have to be written &&.
inline constexpr std::string_view registry_path_button = "Generate base 'TEMP' path";
// This is the entry's content, not a placeholder: until it is replaced, code reading
// base_TEMP_entry receives this sentence as the path.
inline constexpr std::string_view base_temp_default = "Generate or insert the base 'TEMP' path here";
inline constexpr std::string_view project_label =
    "Project order = integer <1,9> (1 if the 1st opened project in SCIA):";
// Text rather than a number, because the entry and the command line both hold the order as text.
// An export also falls back to it: the folder "$002$064.EP_Model_1" gives "2", and a folder name
// that yields no order gives "1".
inline constexpr std::string_view project_default = "1";
inline constexpr std::string_view info_path_button = "Show the Info-folder path";
inline constexpr std::string_view analysis_type_label = "Analysis type:";
inline constexpr std::string_view load_dropdown_button = "Load the Dropdown menu";
inline constexpr std::string_view graph_to_plot_label = "Graph to plot:";
inline constexpr std::string_view scia_name_label = "Name of analysis within SCIA:";
inline constexpr std::string_view file_path_label =
    "Generated File Path (text source file for graphs #A and #B of this section):";
// The letters #A and #B tie this label and file_path_label to the two graph buttons; renaming a
// graph means changing all four texts.
inline constexpr std::string_view entity_label = "Entity for graph's #A and #B y-axis:";
inline constexpr std::string_view graph_force_button = "Generate Graph #A - Force";
inline constexpr std::string_view graph_step_button = "Generate Graph #B - Steps";
inline constexpr std::string_view log_path_label =
    "Generated *.LOG File Path (text source file for features of this section):";
inline constexpr std::string_view raw_log_button = "Open the raw *.LOG file";
inline constexpr std::string_view log_help_button = "*.LOG file explanation";
inline constexpr std::string_view global_log_path_label =
    "Generated *.sm_log File Path (text source file for features of this section):";
inline constexpr std::string_view global_log_button = "Open the *.sm_log file";
inline constexpr std::string_view sm_log_help_button = "*.sm_log file explanation";
inline constexpr std::string_view disclaimer_button = "Disclaimer";
inline constexpr std::string_view release_note_button = "Release note";

// Message boxes.
inline constexpr std::string_view error_title = "Error";
// The exception's message follows directly, so the final space is needed: "An error occurred: "
// and "Cannot write a.csv" make one line.
inline constexpr std::string_view error_prefix = "An error occurred: ";
// Shared by the warnings for an empty graph file entry and for an empty log file entry.
inline constexpr std::string_view input_needed_title = "Input Needed";
inline constexpr std::string_view info_path_title = "Path to the info folder";
inline constexpr std::string_view disclaimer_title = "Disclaimer";
inline constexpr std::string_view select_graph_file_first =
    "Please select a file before generating the graph.";

// One string in which each "\n\n" starts a new paragraph; the other source line breaks do not
// show, so a piece that continues a sentence has to end in a space.
inline constexpr std::string_view disclaimer =
    "This tool is independently developed and is not affiliated with, endorsed by, or "
    "associated with SCIA Engineer or its developers. It is designed solely to visualize data "
    "extracted from SCIA Engineer output files."
    "\n\n"
    "The accuracy, reliability, and correctness of the results depend entirely on the input "
    "data provided by the user. The author of this tool is not responsible for any errors, "
    "misinterpretations, or incorrect conclusions drawn from its outputs."
    "\n\n"
    "Users must verify all results independently and should not rely solely on this tool for "
    "engineering or structural decision-making. By using this software, you acknowledge that "
    "the creator assumes no liability for any direct or indirect consequences, including but "
    "not limited to financial losses, structural failures, or compliance issues resulting from "
    "its use."
    "\n\n"
    "No technical support is provided for this tool."
    "\n\n"
    "Use at your own risk."
    "\n\n"
    "Kind regards, Zembrot";

// Figure windows: the title is followed by the window's number.
inline constexpr std::string_view figure_window_title = "Figure ";
inline constexpr std::string_view figure_home = "Home";
// The keys in brackets are only words here and bind nothing, so a changed shortcut needs its tip
// changed as well.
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
inline constexpr std::string_view figure_save_dialog_title = "Choose a filename to save to";
// Qt's file dialog syntax: ";;" separates the filters and the brackets hold the pattern of each.
// The endings are named again in figure_save_unknown_format, so a new format belongs in both.
inline constexpr std::string_view figure_save_filters =
    "Portable Network Graphics (*.png);;Scalable Vector Graphics (*.svg);;"
    "Portable Document Format (*.pdf)";
inline constexpr std::string_view figure_save_error_title = "Error saving file";
inline constexpr std::string_view figure_save_unknown_format =
    "Unknown file type: choose a name ending in .png, .svg or .pdf.";
// Ends in a line break so that whatever is appended starts on a line of its own.
inline constexpr std::string_view figure_save_failed = "Could not write the file:\n";

} // namespace convdiag::texts
