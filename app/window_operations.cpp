/*
 * Empties the main window's derived fields and shows its information boxes. The functions keep no
 * state of their own: they work on the window passed in, and each box goes through that window's
 * Platform, so a fake can record it.
 */
#include "app/window_operations.h"

#include "app/main_window.h"
#include "app/texts.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "results/core/result_tree.h"

namespace convdiag {

void reset_ui(MainWindow& window) {
    // QComboBox::clear can emit currentIndexChanged, so the list goes first: file fields that a
    // connected slot fills are emptied afterwards.
    window.dropdown_menu->clear();
    reset_file_path(window);
}

void reset_file_path(MainWindow& window) {
    window.file_path_entry->clear();
    window.log_path_entry->clear();
    window.global_log_path_entry->clear();
    window.grf_dropdown->clear();
    window.current_scia_name.clear();
    window.scia_name_var->clear();
}

void plot_info_path(MainWindow& window) {
    // Built afresh from the two entries on each call, so edits show at once.
    const std::string path = info_folder(to_utf8(window.base_TEMP_entry->text()),
                                         to_utf8(window.project_number_entry->text()));
    window.platform.show_information(from_utf8(texts::info_path_title), from_utf8(path));
}

void plot_disclaimer(MainWindow& window) {
    window.platform.show_information(from_utf8(texts::disclaimer_title),
                                     from_utf8(texts::disclaimer));
}

void plot_sm_LOG_help(MainWindow& window) {
    window.platform.show_information(from_utf8(texts::sm_log_help_title),
                                     from_utf8(texts::sm_log_help));
}

void plot_release_note(MainWindow& window) {
    window.platform.show_information(from_utf8(texts::release_note_title),
                                     from_utf8(texts::release_note));
}

} // namespace convdiag
