#include "app/command_line_run.h"

#include "app/report.h"
#include "app/report_pdf.h"
#include "base/core/atomic_file.h"
#include "base/core/console.h"
#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "base/core/registry.h"
#include "base/core/texts.h"
#include "base/qt/qt_platform.h"
#include "base/qt/qt_text.h"
#include "graphs/core/figure_csv.h"
#include "graphs/core/graph_request.h"
#include "graphs/qt/offscreen_figure.h"
#include "results/core/analysis_files.h"
#include "results/core/result_tree.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifndef CONVDIAG_VERSION
#define CONVDIAG_VERSION "unknown"
#endif

namespace convdiag {
namespace {

void print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

/// The analysis name the main window would show for a GRF file: looked up in the Info
/// folder beside the file's folder when the file lies in a TEMP tree, else empty.
std::string analysis_name_for(const std::string& grf_path) {
    return scia_analysis_name(parent_path(grf_path), from_fs_path(to_fs_path(grf_path).filename()));
}

/// The project order of the project folder a GRF file lies in ("$002$064.EP_Model_1"
/// gives "2"), which is what the project entry held when the window found the file.
std::string project_order_for(const std::string& grf_path) {
    const std::string project = parent_path(parent_path(grf_path));
    const std::size_t cut = project.find_last_of("/\\");
    return project_order_of(cut == std::string::npos ? project : project.substr(cut + 1))
        .value_or(std::string(texts::project_default));
}

void run_export(const ExportCommand& command) {
    check_output_folder(command.output);
    const std::string name = command.name ? *command.name : analysis_name_for(command.grf_path);
    const std::string project =
        command.project ? *command.project : project_order_for(command.grf_path);
    const FigureDescription figure =
        read_graph_figure({command.grf_path, command.graph, command.entity, project, name});

    if (command.format == ExportFormat::csv) {
        write_bytes_atomically(command.output, figure_csv(figure));
        return;
    }
    QtPlatform platform;
    OffscreenFigure drawn(figure, platform);
    write_file_atomically(command.output, [&](const std::string& temporary) {
        const QString path = from_utf8(temporary);
        const bool done = command.format == ExportFormat::png   ? drawn.save_png(path, command.dpi)
                          : command.format == ExportFormat::svg ? drawn.save_svg(path)
                                                                : drawn.save_pdf(path);
        if (!done)
            throw Error("Cannot write " + command.output);
    });
}

std::string base_path_of(const ReportCommand& command) {
    if (command.base_path)
        return *command.base_path;
    const std::string version = version_from_entry(*command.scia_version);
    const RegistryRead read =
        read_current_user_string(registry_key_for_version(version), registry_value_name);
    switch (read.outcome) {
    case RegistryRead::Outcome::value:
        return read.text;
    case RegistryRead::Outcome::not_found:
        throw Error(std::string(texts::registry_not_found_before_version) + version +
                    " not found; give the base TEMP path instead.");
    case RegistryRead::Outcome::failure:
        break;
    }
    throw Error(read.text);
}

void run_report(const ReportCommand& command) {
    if (command.format == ReportFormat::pdf)
        check_output_folder(command.output);
    ReportDocument document;
    document.base_path = base_path_of(command);
    document.project_order = command.project;
    document.entity = command.entity;
    document.program_version = CONVDIAG_VERSION;
    document.analyses =
        find_report_analyses({document.base_path, command.project, command.types, command.entity});

    // Progress only where someone watches; a pipe or a file gets the result alone.
    const bool show_progress = stderr_is_terminal();
    const std::size_t count = document.analyses.size();
    auto progress = [&](std::size_t index, const ReportAnalysis& analysis) {
        if (show_progress)
            print(stderr, progress_line(index, count,
                                        analysis.folder_name.empty() ? analysis.an_path
                                                                     : analysis.folder_name) +
                              "\n");
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (command.format == ReportFormat::text)
            progress(i + 1, document.analyses[i]);
        read_report_analysis(document.analyses[i], command.entity);
    }
    if (command.format == ReportFormat::text) {
        print(stdout, overview_text_table(document.analyses));
        return;
    }
    write_file_atomically(command.output, [&](const std::string& temporary) {
        QtPlatform platform;
        write_report_pdf(from_utf8(temporary), document, progress, platform);
    });
}

} // namespace

int report_usage_error(const UsageError& error) {
    attach_parent_console();
    print(stderr, std::string("convdiag: ") + error.what() + "\n\n" + usage_text() +
                      "Run 'convdiag --help' for every option.\n");
    return exit_usage;
}

int run_command(const CommandLine& line, int argc, char* argv[]) {
    attach_parent_console();
    if (line.kind == CommandLine::Kind::help) {
        print(stdout, help_text(CONVDIAG_VERSION));
        return exit_written;
    }
    if (line.kind == CommandLine::Kind::version) {
        print(stdout, std::string("convdiag ") + CONVDIAG_VERSION + "\n");
        return exit_written;
    }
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
    try {
        if (line.kind == CommandLine::Kind::exporting)
            run_export(line.exporting);
        else
            run_report(line.report);
        return exit_written;
    } catch (const std::exception& e) {
        print(stderr, std::string(texts::error_prefix) + e.what() + "\n");
        return exit_input_failed;
    }
}

} // namespace convdiag
