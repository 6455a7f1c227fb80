#include "cli/command_line_run.h"

#include "base/core/atomic_file.h"
#include "base/core/console.h"
#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "base/core/texts.h"
#include "base/qt/qt_platform.h"
#include "base/qt/qt_text.h"
#include "cli/report.h"
#include "cli/report_pdf.h"
#include "cli/texts.h"
#include "graphs/core/comparison.h"
#include "graphs/core/figure_csv.h"
#include "graphs/core/graph_reading.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_plot.h"
#include "results/core/analysis_files.h"
#include "results/core/result_tree.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#ifndef CONVDIAG_VERSION
#define CONVDIAG_VERSION "unknown"
#endif

namespace convdiag {
namespace {

/// Standard error carries what went wrong; when even that fails there is no one left to
/// tell, and the exit code still says it.
void print_error(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

/// What a command prints is its output: a write that fails fails the command, as a file
/// that cannot be written does.
void print(std::string_view text) {
    if (const std::optional<std::string> why = print_output(text))
        throw WriteError(texts::cli_standard_output, *why);
}

/// Ends the output of a command that printed: the final flush and the close are checked
/// too, since a full disk may only show there.
void finish_printing() {
    if (const std::optional<std::string> why = close_output())
        throw WriteError(texts::cli_standard_output, *why);
}

/// Fails a command that prints before it starts, when its standard output is closed.
void check_standard_output() {
    if (const std::optional<std::string> why = standard_output_problem())
        throw WriteError(texts::cli_standard_output, *why);
}

void run_comparison_export(const ExportCommand& command) {
    ComparisonRequest request;
    request.entity = command.entity;
    request.project_order = command.project ? *command.project
                                            : project_order_of_file(command.compared_paths.front())
                                                  .value_or(std::string(texts::project_default));
    for (const std::string& path : command.compared_paths) {
        // The name the window would show; outside a TEMP tree the file's own name.
        std::string name = scia_analysis_name_of_file(path);
        if (name.empty())
            name = file_name_of(path);
        const std::optional<AnalysisType> type = analysis_type_of_file(path);
        request.files.push_back(
            {path, std::move(name), type ? std::string(analysis_type_text(*type)) : "", {}});
    }
    // A hole in the comparison is an error: the engineer asked for these analyses.
    const std::vector<ComparisonCurve> curves = read_comparison(request);
    if (command.format == FigureFormat::csv) {
        write_bytes_atomically(command.output, comparison_csv(curves));
        return;
    }
    // A comparison has no point labels; its legend's note ("and N more") always shows.
    FigurePlot drawn(describe_comparison(curves, request.entity, request.project_order), nullptr,
                     {}, DrawnFor::file);
    write_figure(drawn, from_utf8(command.output), command.format, command.dpi);
}

void run_export(const ExportCommand& command) {
    check_output_folder(command.output);
    check_output_is_no_input(command.output, command.compared_paths.empty()
                                                 ? std::vector<std::string>{command.grf_path}
                                                 : command.compared_paths);
    if (!command.compared_paths.empty()) {
        run_comparison_export(command);
        return;
    }
    // Without --name and --project the title says what the window's would: the name SCIA
    // Engineer gives the analysis, the order of the project folder the file lies in.
    const std::string name =
        command.name ? *command.name : scia_analysis_name_of_file(command.grf_path);
    const std::string project =
        command.project
            ? *command.project
            : project_order_of_file(command.grf_path).value_or(std::string(texts::project_default));
    const GraphDescription graph =
        read_graph({command.grf_path, command.graph, command.entity, project, name});
    const FigureDescription& figure = graph.figure;
    // A figure without series is what such a file draws, and is written; but the user
    // learns why it is empty, and what the file's rows are of instead.
    if (graph.rows_drawn == 0)
        print_error(std::string(texts::cli_program_prefix) + command.grf_path + ": " +
                    graph.verdict + "\n");

    if (command.format == FigureFormat::csv) {
        write_bytes_atomically(command.output, figure_csv(figure));
        return;
    }
    FigurePlot drawn(figure, nullptr, {}, DrawnFor::file);
    // The window's Labels toggle: a file drawn without them is what the window shows then.
    drawn.show_labels(command.labels);
    write_figure(drawn, from_utf8(command.output), command.format, command.dpi);
}

std::string base_path_of(const ReportCommand& command, Platform& platform) {
    if (command.base_path)
        return *command.base_path;
    const std::string version = version_from_entry(*command.scia_version);
    const std::optional<std::string> path = base_path_from_registry(platform.read_registry(
        registry_key_for_version(version), std::string(registry_value_name)));
    if (!path)
        throw Error(std::string(texts::registry_not_found_before_version) + version +
                    std::string(texts::cli_registry_not_found_after_version));
    return *path;
}

void run_report(const ReportCommand& command) {
    if (command.format == ReportFormat::pdf)
        check_output_folder(command.output);
    QtPlatform platform;
    ReportDocument document;
    document.base_path = base_path_of(command, platform);
    document.project_order = command.project;
    document.entity = command.entity;
    document.labels = command.labels;
    document.program_version = CONVDIAG_VERSION;
    document.analyses =
        find_report_analyses({document.base_path, command.project, command.types, command.entity});
    // The files it reads are known once the AN files are, before any GRF file is read.
    if (command.format == ReportFormat::pdf) {
        std::vector<std::string> inputs;
        for (const ReportAnalysis& analysis : document.analyses)
            for (const std::string* path :
                 {&analysis.analysis.an_path, &analysis.analysis.grf_path})
                if (!path->empty())
                    inputs.push_back(*path);
        check_output_is_no_input(command.output, inputs);
    }

    // Progress only where someone watches; a pipe or a file gets the result alone.
    const bool show_progress = stderr_is_terminal();
    const std::size_t count = document.analyses.size();
    auto progress = [&](std::size_t index, const ReportAnalysis& analysis) {
        if (show_progress)
            print_error(progress_line(index, count,
                                      analysis.analysis.folder_name.empty()
                                          ? analysis.analysis.an_path
                                          : analysis.analysis.folder_name) +
                        "\n");
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (command.format == ReportFormat::text)
            progress(i + 1, document.analyses[i]);
        read_report_analysis(document.analyses[i], command.entity, command.project,
                             command.format == ReportFormat::pdf);
    }
    if (command.format == ReportFormat::text) {
        print(overview_text_table(document.analyses));
        finish_printing();
    } else {
        const QByteArray pdf = report_pdf(document, progress);
        write_bytes_atomically(command.output, std::string_view(pdf.constData(), pdf.size()));
    }
    // The report was written and says why each analysis failed; that every one did is
    // worth a line where a script's log keeps it.
    if (count > 0 && std::all_of(document.analyses.begin(), document.analyses.end(),
                                 [](const ReportAnalysis& a) { return !a.error.empty(); }))
        print_error(std::string(texts::cli_program_prefix) + all_analyses_failed_text(count) +
                    "\n");
}

/// Runs export or report, which draw with Qt; throws what fails.
int run_drawing_command(const CommandLine& line, int argc, char* argv[]) {
    // No display is needed to draw into files: the offscreen platform serves on every
    // system (Windows has no DISPLAY to test), unless the user chose a platform. It is
    // asked for on Qt's own command line, which wins over any other choice and reaches Qt
    // where a changed environment may not (a program run under Wine).
    std::vector<char*> qt_args(argv, argv + argc);
    char platform_option[] = "-platform";
    char offscreen[] = "offscreen";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qt_args.push_back(platform_option);
        qt_args.push_back(offscreen);
    }
    int qt_argc = static_cast<int>(qt_args.size());
    qt_args.push_back(nullptr);
    QApplication app(qt_argc, qt_args.data());
    if (line.kind == CommandLine::Kind::exporting)
        run_export(line.exporting);
    else
        run_report(line.report);
    return exit_written;
}

} // namespace

int report_usage_error(const UsageError& error) {
    attach_parent_console();
    print_error(std::string(texts::cli_program_prefix) + error.what() + "\n\n" + usage_text() +
                std::string(texts::cli_see_help));
    return exit_usage;
}

int run_command(const CommandLine& line, int argc, char* argv[]) {
    attach_parent_console();
    try {
        if (line.kind == CommandLine::Kind::help || line.kind == CommandLine::Kind::version ||
            (line.kind == CommandLine::Kind::report && line.report.format == ReportFormat::text))
            check_standard_output();
        if (line.kind == CommandLine::Kind::help) {
            print(help_text(CONVDIAG_VERSION));
            finish_printing();
            return exit_written;
        }
        if (line.kind == CommandLine::Kind::version) {
            print(std::string(texts::cli_program_name) + CONVDIAG_VERSION + "\n");
            finish_printing();
            return exit_written;
        }
        return run_drawing_command(line, argc, argv);
    } catch (const std::exception& e) {
        print_error(std::string(texts::cli_program_prefix) + std::string(texts::error_prefix) +
                    e.what() + "\n");
        return exit_input_failed;
    }
}

} // namespace convdiag
