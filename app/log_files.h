#pragma once

#include <QString>

namespace convdiag {

class MainWindow;

/// Opens the file named in log_path_entry, or warns when the entry is empty.
void see_raw_log_file_from_ui(MainWindow& window);

/// Opens the file named in global_log_path_entry, or warns when the entry is empty (with
/// the same words as for the LOG file).
void see_global_log_file_from_ui(MainWindow& window);

/// Hands the LOG file to its associated application; any failure is shown in an error box.
void see_raw_log_file(MainWindow& window, const QString& log_path);

/// Hands the sm_log file to its associated application; any failure is shown in an error box.
void see_global_log_file(MainWindow& window, const QString& global_log_file_path);

} // namespace convdiag
