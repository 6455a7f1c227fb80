#pragma once

namespace convdiag {

class MainWindow;

/// Fills the analysis list with the analysis folders of the chosen type that the project's
/// Info folder records, tracing each step to standard output. On failure the list keeps
/// what it showed and the error is shown.
void populate_dropdown(MainWindow& window);

} // namespace convdiag
