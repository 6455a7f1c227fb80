/*
 * Turns the main window's entries into a force or step figure, or into a message box when that
 * fails. The two kinds differ only in the describing function passed down. The _from_ui functions
 * take the path from the window's entry and check it first, the other two get it from the caller;
 * all four end in generate_graph.
 */
#include "graphs/qt/graph_handlers.h"

#include "app/core/texts.h"
#include "app/qt/main_window.h"
#include "app/qt/platform.h"
#include "app/qt/qt_text.h"
#include "graphs/core/graphs.h"
#include "graphs/qt/figure_window.h"

#include <exception>

namespace convdiag {
namespace {

using DescribeFigure = FigureDescription (*)(std::string_view grf_path, std::string_view entity,
                                             std::string_view project_order,
                                             std::string_view scia_name);

/// Describes the figure from the entries as they stand now, then opens it. The whole
/// description is computed before any window exists, so a failure opens nothing.
FigureWindow* generate_graph(MainWindow& window, const QString& file_path,
                             DescribeFigure describe) {
    try {
        // The parameters are string_views and own nothing; the converted texts last only until
        // this statement ends, so the figure must not keep views of them.
        const FigureDescription figure = describe(
            to_utf8(file_path), to_utf8(window.dropdown_graph_y_menu->currentText()),
            to_utf8(window.project_number_entry->text()), to_utf8(window.current_scia_name));
        return show_figure(figure);
    } catch (const std::exception& e) {
        window.platform.show_error(from_utf8(texts::error_title),
                                   from_utf8(texts::error_prefix) + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

FigureWindow* generate_graph_from_ui(MainWindow& window, DescribeFigure describe) {
    const QString file_path = window.file_path_entry->text();
    // Only an empty entry is caught here; an exception that describe throws over a bad path ends
    // in the error box instead.
    if (file_path.isEmpty()) {
        window.platform.show_warning(from_utf8(texts::input_needed_title),
                                     from_utf8(texts::select_graph_file_first));
        return nullptr;
    }
    return generate_graph(window, file_path, describe);
}

} // namespace

FigureWindow* generate_graph_force_from_ui(MainWindow& window) {
    return generate_graph_from_ui(window, generate_force_figure);
}

FigureWindow* generate_graph_step_from_ui(MainWindow& window) {
    return generate_graph_from_ui(window, generate_step_figure);
}

// An empty path is not checked on this way in, and nullptr comes back when describing throws.
FigureWindow* generate_graph_force(MainWindow& window, const QString& file_path) {
    return generate_graph(window, file_path, generate_force_figure);
}

FigureWindow* generate_graph_step(MainWindow& window, const QString& file_path) {
    return generate_graph(window, file_path, generate_step_figure);
}

} // namespace convdiag
