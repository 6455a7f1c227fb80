#pragma once

namespace convdiag {

class MainWindow;

/// Fills the analysis list with the analysis folders of the chosen type that the project's
/// Info folder records, tracing each step to standard output. On failure the list keeps
/// what it showed and the error is shown.
void populate_dropdown(MainWindow& window);

/// Handles a choice in the analysis-type list: empties everything derived from the inputs,
/// then fills the analysis list for the type chosen.
void on_analysis_type_change(MainWindow& window);

} // namespace convdiag
