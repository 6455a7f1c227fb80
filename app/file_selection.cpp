/*
 * Turns the analysis chosen in the window into its log paths, its list of graph files and the path
 * of one graph file. generate_file_path stores the folder in current_subfolder_path, and
 * on_grf_dropdown_change later joins the chosen name to it, so the folder must be set first. The
 * analysis name found on the way is kept for the graphs and shown in a label.
 */
#include "app/file_selection.h"

#include "app/main_window.h"
#include "app/texts.h"
#include "app/window_operations.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "results/core/analysis_files.h"
#include "results/core/result_tree.h"

namespace convdiag {

void on_dropdown_change(MainWindow& window) {
    reset_file_path(window);
    generate_file_path(window);
}

void generate_file_path(MainWindow& window) {
    const AnalysisFiles found = locate_analysis_files(to_utf8(window.base_TEMP_entry->text()),
                                                      to_utf8(window.project_number_entry->text()),
                                                      to_utf8(window.dropdown_menu->currentText()));
    if (found.folder)
        window.current_subfolder_path = from_utf8(*found.folder);
    // The two log entries are filled together or not at all.
    if (found.log_path && found.sm_log_path) {
        window.log_path_entry->setText(from_utf8(*found.log_path));
        window.global_log_path_entry->setText(from_utf8(*found.sm_log_path));
    }
    if (found.error) {
        show_error_box(window.platform, *found.error);
        return;
    }
    window.grf_dropdown->clear();
    // The list shows file names only; the tooltip tells which analysis each belongs to,
    // before the user chooses one.
    for (const std::string& name : found.grf_names) {
        const std::string analysis = scia_analysis_name(*found.folder, name);
        window.grf_dropdown->addItem(from_utf8(name));
        // The item just added is the last one: after the third name count() is 3 and the tooltip
        // goes to index 2.
        window.grf_dropdown->setItemData(
            window.grf_dropdown->count() - 1,
            analysis.empty() ? from_utf8(texts::grf_without_analysis_tip)
                             : from_utf8(texts::grf_analysis_tip) + from_utf8(analysis),
            Qt::ToolTipRole);
    }
    if (found.grf_names.size() == 1) {
        // Setting the index from code does not emit activated, the signal the window listens to,
        // so the handler is called directly.
        window.grf_dropdown->setCurrentIndex(0);
        on_grf_dropdown_change(window);
    } else {
        // A combo box selects the first item added to it; -1 undoes that, so no file looks chosen
        // when there are several.
        window.grf_dropdown->setCurrentIndex(-1);
    }
}

void on_grf_dropdown_change(MainWindow& window) {
    const QString chosen = window.grf_dropdown->currentText();
    if (chosen.isEmpty() || window.current_subfolder_path.isEmpty())
        return;
    window.file_path_entry->setText(
        from_utf8(join_path(to_utf8(window.current_subfolder_path), to_utf8(chosen))));
    // The stored name stays empty when unknown; only the label gets the placeholder, which
    // therefore never reaches a graph.
    window.current_scia_name = get_scia_analysis_name(window, chosen);
    window.scia_name_var->setText(window.current_scia_name.isEmpty()
                                      ? from_utf8(texts::no_analysis_name)
                                      : window.current_scia_name);
}

QString get_scia_analysis_name(MainWindow& window, const QString& grf_filename) {
    try {
        return from_utf8(
            scia_analysis_name(to_utf8(window.current_subfolder_path), to_utf8(grf_filename)));
    } catch (...) {
        return {};
    }
}

} // namespace convdiag
