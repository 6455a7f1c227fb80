#pragma once

// The fixed texts of the command line, written exactly as shown (quotes, trailing spaces
// and line breaks are part of the text).

#include <array>
#include <string_view>

namespace convdiag::texts {

// Every line on standard error begins with the program's name, as command-line users
// expect when several programs write into one terminal or log.
inline constexpr std::string_view cli_program_prefix = "convdiag: ";
// --version prints this and the version; --help begins with them and the tagline.
inline constexpr std::string_view cli_program_name = "convdiag ";
// Starts with a space because the version stands before it: "convdiag " + "7.3" + this gives
// "convdiag 7.3 - convergence graphs ...". The two line breaks at its end leave an empty line
// before whatever is printed next.
inline constexpr std::string_view cli_tagline =
    " - convergence graphs of SCIA Engineer nonlinear analyses\n\n";
// Carries its own line break, unlike the error messages further down, which end without one.
inline constexpr std::string_view cli_see_help = "Run 'convdiag --help' for every option.\n";

inline constexpr std::string_view cli_usage =
    "Usage:\n"
    "  convdiag                  (the main window)\n"
    "  convdiag GRF_FILE         (the main window, with GRF_FILE as the graph file)\n"
    "  convdiag export GRF_FILE --graph A|B [--entity u|phi] [--name TEXT]\n"
    "                  [--project N] [--dpi N] [--labels on|off]\n"
    "                  -o OUT.png|OUT.svg|OUT.pdf|OUT.csv\n"
    "  convdiag export GRF_FILE GRF_FILE... --graph A [--entity u|phi] [--project N]\n"
    "                  [--dpi N] -o OUT.png|OUT.svg|OUT.pdf|OUT.csv   (a comparison)\n"
    "  convdiag report BASE_TEMP_PATH|--scia-version V [--project N]\n"
    "                  [--type TYPE|all] [--entity u|phi] [--labels on|off]\n"
    "                  -o REPORT.pdf | --format text\n"
    "  convdiag --help | --version   (--version: convdiag's own version)\n";

// After the usage in --help.
inline constexpr std::string_view cli_help =
    R"(
Without arguments convdiag opens its main window. With one existing file, as Windows
passes it from "Open with", the main window opens with that file as the graph file, and
the graph buttons draw it at once.

export: draws one graph of a GRF file into a file, with no window and no display.
  --graph A|B        A: the values against the applied force; B: against the step
  --entity u|phi     the displacement u (default) or the rotation phi
  --name TEXT        the analysis name in the title; by default the name SCIA Engineer
                     gives the analysis when the file lies in a TEMP tree, else empty
  --project N        the project order in the title; by default the order of the project
                     folder the file lies in, else 1
  --dpi N            PNG only: pixels per inch, 10 to 600 (default 100: 1000 by 600)
  --labels on|off    off: no black numbers at the points and no legend note on them, as
                     the window's Labels toggle shows the figure (default on; not for .csv)
  -o, --output OUT   the ending picks the format:
                     .png, .svg, .pdf  the figure the graph window shows, 10 by 6 inches
                     .csv              the drawn points: part;x;y;label, UTF-8, "."
                                       as the decimal point, one row per point

  With two or more GRF files, export compares them: one figure overlays the Graph #A
  curve of each analysis (--graph A only), each in a colour of its own, titled
  "Comparison, project N". The legend names each analysis as SCIA Engineer does (else
  by its file name), with its type when the types differ; an open circle marks each
  highest converged level, an open square each last point. The CSV has an analysis
  column in front: analysis;part;x;y;label. A file that is missing, cannot be read or
  has no rows of the entity is named on standard error, and nothing is written.

report: every analysis of a project, found as the main window finds them, in one PDF:
an overview table (type, analysis name, folder, rows, status, a picture of the run,
verdict, or what went wrong),
then a page per analysis with Graph #A, Graph #B, the GRF and LOG paths and the verdict.
  BASE_TEMP_PATH     the base TEMP folder of SCIA Engineer
  --scia-version V   read the base TEMP path of SCIA Engineer version V (such as 26.0)
                     from the registry instead, as "Generate base 'TEMP' path" does
  --project N        the project order (default 1)
  --type TYPE        stability     Nonlinear stability - initial state
                     nonlinear     Nonlinear analysis
                     imperfection  Initial global geometrical imperfection analysis
                     all           all three (default)
                     The texts of the analysis-type drop-down are taken too.
  --entity u|phi     the entity of the graphs, rows and verdicts (default u)
  --labels on|off    off: the graphs without their black numbers (default on)
  --format pdf|text  text: print the overview table on standard output, no PDF
  -o, --output FILE  the PDF to write

An output file is written under a temporary name beside it and renamed once complete:
a failure never leaves a half-written file, and an existing file is replaced only by a
complete one.

Exit codes:
  0  the output was written
  1  an input could not be read or drawn, or the output could not be written
  2  the command line is wrong
)";

// Wrong command lines. A text ending in a space is followed by the argument at fault in
// single quotes.
inline constexpr std::string_view cli_version_alone =
    "--version stands alone (convdiag --version); the SCIA Engineer version is --scia-version V";
inline constexpr std::string_view cli_version_takes_nothing = "--version takes nothing after it";
inline constexpr std::string_view cli_unknown_option = "unknown option ";
// "option 'NAME' needs a value", "option 'NAME' is given twice".
inline constexpr std::string_view cli_option = "option ";
inline constexpr std::string_view cli_option_needs_value = " needs a value";
inline constexpr std::string_view cli_option_twice = " is given twice";
inline constexpr std::string_view cli_no_such_file_or_command = "no such file or command: ";
// "unknown command 'NAME' (export or report)".
inline constexpr std::string_view cli_unknown_command = "unknown command ";
inline constexpr std::string_view cli_unknown_command_after = " (export or report)";
inline constexpr std::string_view cli_entity_values = "--entity takes u or phi, not ";
inline constexpr std::string_view cli_project_values =
    "--project takes the project order, a whole number such as 1, not ";
inline constexpr std::string_view cli_export_needs_file = "export needs the GRF file to draw";
inline constexpr std::string_view cli_export_one_file = "export draws one GRF file; unexpected ";
inline constexpr std::string_view cli_compare_graph_a =
    "several GRF files are compared in Graph #A only: --graph A, not ";
inline constexpr std::string_view cli_compare_no_name =
    "--name names one analysis; a comparison names each from its file";
inline constexpr std::string_view cli_export_needs_graph = "export needs --graph A or --graph B";
inline constexpr std::string_view cli_graph_values = "--graph takes A or B, not ";
inline constexpr std::string_view cli_export_needs_output =
    "export needs the output file: -o OUT.png, .svg, .pdf or .csv";
inline constexpr std::string_view cli_export_formats =
    "the output's ending picks the format: .png, .svg, .pdf or .csv, not ";
inline constexpr std::string_view cli_dpi_png_only = "--dpi sets the resolution of a PNG file only";
inline constexpr std::string_view cli_dpi_values = "--dpi takes a number from 10 to 600, not ";
inline constexpr std::string_view cli_labels_values = "--labels takes on or off, not ";
inline constexpr std::string_view cli_labels_not_csv =
    "--labels off leaves the labels out of a drawn figure: .png, .svg or .pdf; the CSV keeps "
    "its label column";
inline constexpr std::string_view cli_report_one_path =
    "report takes one base TEMP path; unexpected ";
inline constexpr std::string_view cli_report_path_or_version =
    "give either the base TEMP path or --scia-version, not both";
inline constexpr std::string_view cli_report_needs_path =
    "report needs the base TEMP path, or --scia-version V to read it from the registry";
inline constexpr std::string_view cli_scia_version_needs_value =
    "--scia-version needs the SCIA Engineer version, such as 26.0";
inline constexpr std::string_view cli_type_values =
    "--type takes stability, nonlinear, imperfection or all, not ";
inline constexpr std::string_view cli_format_values = "--format takes pdf or text, not ";
inline constexpr std::string_view cli_text_has_no_output =
    "--format text prints the table on standard output; leave out -o";
inline constexpr std::string_view cli_report_needs_output =
    "report needs the output file: -o REPORT.pdf (or --format text)";
inline constexpr std::string_view cli_report_is_pdf =
    "the report is a PDF file: -o REPORT.pdf, not ";

// Failures of the commands, after the program's name and "An error occurred: ".
inline constexpr std::string_view cli_cannot_write = "Cannot write ";
// What a command that prints cannot write: "Cannot write standard output: the disk is full".
inline constexpr std::string_view cli_standard_output = "standard output";
// After a report whose analyses all failed: "every analysis failed (3 of 3); the report
// says why for each". The report was written all the same.
inline constexpr std::string_view cli_all_failed = "every analysis failed (";
inline constexpr std::string_view cli_all_failed_of = " of ";
inline constexpr std::string_view cli_all_failed_after = "); the report says why for each";
// After the registry's "Registry key for version " and the version.
inline constexpr std::string_view cli_registry_not_found_after_version =
    " not found; give the base TEMP path instead.";

// The report's overview table on standard output: the column headers.
inline constexpr std::array<std::string_view, 9> report_text_columns{
    "TYPE", "ANALYSIS", "FOLDER", "ROWS", "APPLIED", "CONVERGED", "STIFFNESS", "STATUS", "VERDICT"};

// The report PDF. The overview's title is followed by the project order; so is the PDF's
// own title.
inline constexpr std::string_view report_title = "Convergence report, project ";
inline constexpr std::string_view report_base_path = "Base TEMP path: ";
// "Entity: u · 3 analyses · written 2025-01-31 12:00 by convdiag 7.3".
inline constexpr std::string_view report_entity = "Entity: ";
inline constexpr std::string_view report_separator = " · ";
inline constexpr std::string_view report_one_analysis = " analysis";
inline constexpr std::string_view report_analyses = " analyses";
inline constexpr std::string_view report_written = " · written ";
inline constexpr std::string_view report_by = " by convdiag ";
inline constexpr std::array<std::string_view, 9> report_columns{
    "Type", "Analysis", "Folder", "Rows", "Applied", "Converged", "Status", "Run", "Verdict"};
// Under an analysis's verdict: the levels its rows applied and proved converged, and the
// stiffness its path has left.
inline constexpr std::string_view report_applied = "Applied: ";
inline constexpr std::string_view report_converged = " · converged: ";
inline constexpr std::string_view report_stiffness = " · stiffness left: ";
// Instead of Graph #B, when its NODE column cannot be read.
inline constexpr std::string_view report_no_step_graph = "Graph #B: ";
inline constexpr std::string_view report_no_analyses =
    "No analyses of these types in the project's Info folder.";
inline constexpr std::string_view report_grf_file = "GRF file: ";
inline constexpr std::string_view report_log_file = "LOG file: ";
// A path that is not there.
inline constexpr std::string_view report_no_path = "–";
// The footer of every page: "... · Page 2 of 6".
inline constexpr std::string_view report_page = "Page ";
inline constexpr std::string_view report_page_of = " of ";
// This and the next two texts tell apart the stages at which writing a PDF can fail: the start, a
// further page and the end.
inline constexpr std::string_view report_pdf_cannot_start = "the PDF writer could not start";
inline constexpr std::string_view report_pdf_cannot_add_page =
    "the PDF writer could not begin a new page";
inline constexpr std::string_view report_pdf_cannot_finish = "the PDF writer could not finish";

} // namespace convdiag::texts
