#include "app/overview_handlers.h"

#include "app/log_files.h"
#include "app/main_window.h"
#include "app/texts.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "project/qt/overview_window.h"
#include "project/qt/run_end_panel.h"

#include <QPointer>

#include <iostream>

namespace convdiag {

ProjectOverviewWindow* open_project_overview_from_ui(MainWindow& window) {
    const QString base = window.base_TEMP_entry->text();
    const QString project = window.project_number_entry->text();
    if (base.isEmpty() || project.isEmpty()) {
        window.platform.show_warning(
            from_utf8(texts::input_needed_title),
            QStringLiteral("Please enter the base 'TEMP' path and the project order before "
                           "opening the project overview."));
        return nullptr;
    }
    // The LOG file opens as "Open the raw *.LOG file" opens it, with its error box; the
    // overview may outlive nothing but the program, so the main window is still there.
    QPointer<MainWindow> main = &window;
    ProjectOverviewWindow* overview = open_project_overview(
        to_utf8(base), to_utf8(project), to_utf8(window.dropdown_graph_y_menu->currentText()),
        window.platform, [main](const std::string& path) {
            if (main)
                see_raw_log_file(*main, from_utf8(path));
        });
    // The console the program was started from keeps every run end too, beside the scan's
    // trace: a notice on the desktop goes, a terminal's lines stay.
    if (overview)
        QObject::connect(overview->run_ends(), &RunEndPanel::run_ended, overview,
                         [](const QString& line) {
                             std::cout << texts::trace_run_ended << to_utf8(line) << std::endl;
                         });
    return overview;
}

} // namespace convdiag
