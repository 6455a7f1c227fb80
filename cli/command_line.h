#pragma once

#include "base/core/error.h"
#include "graphs/core/figure_format.h"
#include "graphs/core/graph_request.h"
#include "results/core/result_tree.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// A command line that asks for something convdiag does not offer; what() says what is
/// wrong, and the program then shows usage_text() and ends with exit code 2.
class UsageError : public Error {
  public:
    using Error::Error;
};

/// What `convdiag export` writes, chosen by the output's ending.
/// `convdiag export GRF_FILE --graph A|B ...`: one graph of one file, without a window.
/// With several files, `--graph A` only: their Graph #A curves compared in one figure.
struct ExportCommand {
    std::string grf_path; ///< UTF-8, as given; the first file of a comparison
    /// Every file of a comparison, in the order given; empty for one file.
    std::vector<std::string> compared_paths;
    GraphKind graph = GraphKind::force;
    std::string entity = "u";           ///< "u" or "phi"
    std::optional<std::string> name;    ///< stands for the analysis name in the title
    std::optional<std::string> project; ///< stands for the project entry in the title
    double dpi = 100;                   ///< PNG only: pixels per inch of the 10 by 6 in figure
    bool labels = true; ///< --labels on|off: the point labels and their legend note drawn
    std::string output; ///< UTF-8, as given
    FigureFormat format = FigureFormat::png;
};

enum class ReportFormat { pdf, text };

/// `convdiag report BASE_TEMP_PATH ...`: every analysis of a project, in one PDF or as a
/// table on standard output.
struct ReportCommand {
    std::optional<std::string> base_path;    ///< as given; unset when read from the registry
    std::optional<std::string> scia_version; ///< --scia-version: read the base path from the
                                             ///< registry
    std::string project = "1";               ///< the project order, as the project entry holds it
    std::vector<AnalysisType> types;         ///< in the order of the analysis-type drop-down
    std::string entity = "u";
    bool labels = true; ///< --labels on|off: the graphs' point labels and legend notes drawn
    ReportFormat format = ReportFormat::pdf;
    std::string output; ///< empty for the text format
};

/// What the command line asks for.
struct CommandLine {
    enum class Kind {
        window, ///< the main window, as without arguments
        exporting,
        report,
        help,
        version,
    };
    Kind kind = Kind::window;
    std::string open_path; ///< window: the GRF file to put into the graph file path, if any
    ExportCommand exporting;
    ReportCommand report;
};

/// True when a file (not a folder) is at the UTF-8 path.
using FileCheck = std::function<bool(const std::string& path)>;

/// Reads the arguments that follow the program's name. No arguments open the main window,
/// and so does one argument naming an existing file (as Windows passes it from "Open
/// with"); otherwise the first argument is a command: export, report, --help or --version.
/// Options take their value as the next argument or after "=" (--graph=B); "--" ends the
/// options. Throws UsageError for anything else, naming the argument at fault.
[[nodiscard]] CommandLine parse_command_line(std::span<const std::string> args,
                                             const FileCheck& is_file);

/// Returns the lines that show how the program is called, for usage errors.
std::string usage_text();

/// Returns the full help: usage, every option and the exit codes.
std::string help_text(std::string_view version);

} // namespace convdiag
