#include "app/startup.h"

#include "app/main_window.h"
#include "app/window_operations.h"
#include "base/qt/resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace convdiag {

std::unique_ptr<MainWindow> start_up(Platform& platform, const QString& graph_file) {
    auto window = std::make_unique<MainWindow>(platform);
    window->file_path_entry->setText(graph_file);

    const QImage icon(resource_path("assets/OKAPEX_ICON.png"));
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    QTimer::singleShot(100, window.get(), [w = QPointer<MainWindow>(window.get())] {
        if (w)
            plot_disclaimer(*w);
    });
    return window;
}

} // namespace convdiag
