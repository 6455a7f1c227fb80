#pragma once

#include <QString>

namespace convdiag {

class MainWindow;

/// Handles a choice in the analysis list: empties the file fields, then finds the files.
void on_dropdown_change(MainWindow& window);

/// Finds the chosen analysis's folder, fills the two log paths and lists its graph data
/// files; a single one is chosen at once. Shows the first failure; what was filled before
/// it stays.
void generate_file_path(MainWindow& window);

/// Handles a choice in the graph-file list: fills the graph file path and shows the name
/// of the analysis inside SCIA Engineer ("N/A" when unknown).
void on_grf_dropdown_change(MainWindow& window);

/// Returns the name inside SCIA Engineer of the analysis behind a graph data file (a name,
/// not a path) of the current analysis folder; empty when unknown. Never fails.
QString get_scia_analysis_name(MainWindow& window, const QString& grf_filename);

} // namespace convdiag
