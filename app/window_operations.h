#pragma once

namespace convdiag {

class MainWindow;

/// Empties everything derived from the inputs of rows 1 to 3 and the analysis type: the
/// analysis list, the three path entries, the graph-file list and the analysis name.
void reset_ui(MainWindow& window);

/// As reset_ui, but the analysis list keeps its choices and shown value.
void reset_file_path(MainWindow& window);

/// Shows the Info folder path built from the base path and project order as they stand.
void plot_info_path(MainWindow& window);

/// Shows the disclaimer.
void plot_disclaimer(MainWindow& window);

/// Shows what the project's sm_log file holds.
void plot_sm_LOG_help(MainWindow& window);

/// Shows the version history.
void plot_release_note(MainWindow& window);

} // namespace convdiag
