/*
 * Opens the two kinds of log file through the platform. Both buttons take the same path:
 * open_from_entry checks that the entry has text and calls the matching see function, which ends
 * in open_with_error_box. The see functions can also be called directly with a path, and then no
 * check for an empty one is made here.
 */
#include "app/log_files.h"

#include "app/main_window.h"
#include "app/texts.h"
#include "base/core/error.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "logs/core/log_file.h"

namespace convdiag {
namespace {

void open_from_entry(MainWindow& window, const QLineEdit& entry,
                     void (*see)(MainWindow&, const QString&)) {
    const QString path = entry.text();
    if (path.isEmpty()) {
        window.platform.show_warning(from_utf8(texts::input_needed_title),
                                     from_utf8(texts::select_log_file_warning));
        return;
    }
    see(window, path);
}

void open_with_error_box(MainWindow& window, const QString& path) {
    try {
        // The platform's opener goes in as a callback, so open_log_file needs no knowledge of the
        // window. Exceptions end here as an error box instead of passing into Qt's event loop.
        open_log_file(to_utf8(path),
                      [&window](const std::string& p) { return window.platform.open_file(p); });
    } catch (const std::exception& e) {
        show_error_box(window.platform, e.what(), texts::open_log_error_prefix);
    }
}

} // namespace

void see_raw_log_file_from_ui(MainWindow& window) {
    open_from_entry(window, *window.log_path_entry, see_raw_log_file);
}

void see_global_log_file_from_ui(MainWindow& window) {
    open_from_entry(window, *window.global_log_path_entry, see_global_log_file);
}

void see_raw_log_file(MainWindow& window, const QString& log_path) {
    open_with_error_box(window, log_path);
}

void see_global_log_file(MainWindow& window, const QString& global_log_file_path) {
    open_with_error_box(window, global_log_file_path);
}

} // namespace convdiag
