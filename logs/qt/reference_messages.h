#pragma once

namespace convdiag {

class MainWindow;

/// Shows what the project's sm_log file holds.
void plot_sm_LOG_help(MainWindow& window);

/// Shows the version history.
void plot_release_note(MainWindow& window);

} // namespace convdiag
