#pragma once

#include <QString>

#include <optional>

class QDropEvent;
class QMimeData;

namespace convdiag {

class MainWindow;

/// What a drag over the main window carries, once the window has said it takes it.
struct DroppedPath {
    enum class Kind {
        graph_file,  ///< a GRF file: the window is filled for it, as on the command line
        base_folder, ///< a folder: it becomes the base TEMP path
    };
    Kind kind;
    QString path; ///< with the system's separators, as the user would type it
};

/// Returns what the window takes from a drag: exactly one local file whose name is a GRF
/// file's (is_grf_name: "$001$064.GRF...", any letter case), or one local folder. Anything
/// else (no URL, two or more, a web address, another file, a path that is gone) is
/// refused, and the drop cursor says so.
std::optional<DroppedPath> dropped_path(const QMimeData* data);

/// Accepts the drag (as a copy: the source must never take it for a move and delete its
/// file) when dropped_path takes it, and ignores it otherwise. For drag-enter, drag-move
/// and drop events alike.
bool answer_drag(QDropEvent& event);

/// Puts a dropped path where it belongs. A GRF file fills the window as starting the
/// program with that file does (take_graph_file). A folder fills base_TEMP_entry and
/// empties everything that depends on the base path, as typing there does (reset_ui).
void take_dropped_path(MainWindow& window, const DroppedPath& dropped);

} // namespace convdiag
