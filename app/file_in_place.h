#pragma once

#include <QString>

namespace convdiag {

class MainWindow;

/// Fills the main window for a graph data file given from outside (on the command line, as
/// Windows passes a file opened with convdiag, or dropped on the window). Where the file
/// lies in a TEMP tree whose project has its Info folder, the window is filled as a user
/// navigating to it fills it, through the same operations and with the same trace: the
/// base path and project order typed (reset_ui), the analysis type chosen
/// (on_analysis_type_change), then the analysis (on_dropdown_change) and the graph file
/// (on_grf_dropdown_change); a failure on the way shows its box as it would then. The
/// version is left as it is: a path does not tell it. Elsewhere only the graph file path
/// is filled. Either way the file ends up in file_path_entry, and the analysis name is
/// the one the export gives the same file (scia_analysis_name_of_file), so a graph's
/// title names the analysis as an exported one does.
void take_graph_file(MainWindow& window, const QString& path);

} // namespace convdiag
