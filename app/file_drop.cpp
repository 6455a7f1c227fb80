/*
 * Recognises a drag that carries one usable path, answers Qt's drag events and puts an accepted
 * path into the window. dropped_path makes the decision and answer_drag turns it into accept or
 * ignore. Nothing is remembered between drag events, so the path is worked out anew at the drop
 * before take_dropped_path acts on it.
 */
#include "app/file_drop.h"

#include "app/file_in_place.h"
#include "app/main_window.h"
#include "app/window_operations.h"
#include "base/core/files.h"
#include "base/qt/qt_text.h"
#include "results/core/result_tree.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace convdiag {

std::optional<DroppedPath> dropped_path(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    // One at a time: of two files, which one would be the graph file?
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = QDir::toNativeSeparators(urls.front().toLocalFile());
    if (path.isEmpty())
        return std::nullopt;
    // The same look at the path as the command line's and the readers'.
    switch (path_status(to_utf8(path)).kind) {
    case PathStatus::Kind::folder:
        return DroppedPath{DroppedPath::Kind::base_folder, path};
    case PathStatus::Kind::file:
        if (is_grf_name(to_utf8(QFileInfo(path).fileName())))
            return DroppedPath{DroppedPath::Kind::graph_file, path};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool answer_drag(QDropEvent& event) {
    // A source that offers only a move is refused too, even when its path would do.
    if (!dropped_path(event.mimeData()) || !(event.possibleActions() & Qt::CopyAction)) {
        event.ignore();
        return false;
    }
    // Set explicitly because the action proposed by the source or a held key may be a move.
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

void take_dropped_path(MainWindow& window, const DroppedPath& dropped) {
    switch (dropped.kind) {
    case DroppedPath::Kind::graph_file:
        take_graph_file(window, dropped.path);
        break;
    case DroppedPath::Kind::base_folder:
        window.base_TEMP_entry->setText(dropped.path);
        // setText releases no key, so the window's event filter does not run and the reset must be
        // called here.
        reset_ui(window);
        break;
    }
}

} // namespace convdiag
