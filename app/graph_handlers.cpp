#include "app/graph_handlers.h"

#include "app/main_window.h"
#include "app/texts.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/window/graph_window.h"

#include <exception>

namespace convdiag {
namespace {

/// Describes the figure from the entries as they stand now, then opens it. The whole
/// description is computed before any window exists, so a failure opens nothing. The read
/// runs while the window keeps serving events, so the main window may be gone by the time
/// it fails: the error box goes through the platform, which outlives every window.
FigureWindow* generate_graph(MainWindow& window, const QString& file_path, GraphKind graph) {
    Platform& platform = window.platform;
    try {
        return open_graph_window(
            {to_utf8(file_path), graph, to_utf8(window.dropdown_graph_y_menu->currentText()),
             to_utf8(window.project_number_entry->text()), to_utf8(window.current_scia_name)},
            platform);
    } catch (const std::exception& e) {
        show_error_box(platform, e.what());
        return nullptr;
    }
}

FigureWindow* generate_graph_from_ui(MainWindow& window, GraphKind graph) {
    const QString file_path = window.file_path_entry->text();
    if (file_path.isEmpty()) {
        window.platform.show_warning(from_utf8(texts::input_needed_title),
                                     from_utf8(texts::select_graph_file_first));
        return nullptr;
    }
    return generate_graph(window, file_path, graph);
}

} // namespace

FigureWindow* generate_graph_force_from_ui(MainWindow& window) {
    return generate_graph_from_ui(window, GraphKind::force);
}

FigureWindow* generate_graph_step_from_ui(MainWindow& window) {
    return generate_graph_from_ui(window, GraphKind::step);
}

FigureWindow* generate_graph_force(MainWindow& window, const QString& file_path) {
    return generate_graph(window, file_path, GraphKind::force);
}

FigureWindow* generate_graph_step(MainWindow& window, const QString& file_path) {
    return generate_graph(window, file_path, GraphKind::step);
}

} // namespace convdiag
