#pragma once

#include <QString>

namespace convdiag {

class FigureWindow;
class MainWindow;

/// The "Generate Graph #A - Force" button: warns when the graph file path is empty,
/// otherwise draws Graph #A of the path as typed. Returns the window opened, if any.
FigureWindow* generate_graph_force_from_ui(MainWindow& window);

/// The "Generate Graph #B - Steps" button, as generate_graph_force_from_ui for Graph #B.
FigureWindow* generate_graph_step_from_ui(MainWindow& window);

/// Reads `file_path` and opens Graph #A (values against the applied force) of the entity,
/// project order and analysis name shown now; on any failure shows the error box and
/// opens nothing. Returns the window opened, or nullptr.
FigureWindow* generate_graph_force(MainWindow& window, const QString& file_path);

/// As generate_graph_force, for Graph #B (values against the cumulative step).
FigureWindow* generate_graph_step(MainWindow& window, const QString& file_path);

} // namespace convdiag
