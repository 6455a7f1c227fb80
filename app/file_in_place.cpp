#include "app/file_in_place.h"

#include "app/analysis_list.h"
#include "app/file_selection.h"
#include "app/main_window.h"
#include "app/window_operations.h"
#include "base/core/files.h"
#include "base/qt/qt_text.h"
#include "results/core/analysis_files.h"
#include "results/core/result_tree.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <string>

namespace convdiag {
namespace {

/// Chooses `text` in a drop-down as the user would, and tells whether it is there.
bool choose(QComboBox* combo, const std::string& text) {
    const int index = combo->findText(from_utf8(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

/// The steps a user takes from the inputs to the file, each through its operation.
void navigate_to(MainWindow& window, const GraphFilePlace& place) {
    // Typing in the base and project entries empties what depends on them.
    window.base_TEMP_entry->setText(from_utf8(place.base));
    window.project_number_entry->setText(from_utf8(place.project_order));
    reset_ui(window);
    if (!choose(window.dropdown_analysis_type_menu, std::string(analysis_type_text(place.type))))
        return;
    on_analysis_type_change(window);
    if (!choose(window.dropdown_menu, place.folder_name))
        return;
    on_dropdown_change(window);
    // A single graph file was chosen by the listing itself; the user chooses among several.
    if (window.grf_dropdown->currentText() != from_utf8(place.grf_name) &&
        choose(window.grf_dropdown, place.grf_name))
        on_grf_dropdown_change(window);
}

} // namespace

void take_graph_file(MainWindow& window, const QString& path) {
    // The place is read from the path as the window would join it: absolute, with the
    // system's separators and without "." or ".." parts.
    const QString joined =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const std::optional<GraphFilePlace> place = graph_file_place(to_utf8(joined));
    const bool in_tree =
        place && path_status(info_folder(place->base, place->project_order)).kind ==
                     PathStatus::Kind::folder;
    if (in_tree)
        navigate_to(window, *place);
    if (in_tree && window.file_path_entry->text() == joined)
        return;
    // Outside a tree, or a step on the way failed: the file stands in the graph file path
    // all the same, as it always has, named as the export names it.
    window.file_path_entry->setText(in_tree ? joined : path);
    window.current_scia_name = from_utf8(scia_analysis_name_of_file(to_utf8(joined)));
    window.scia_name_var->setText(window.current_scia_name);
}

} // namespace convdiag
