#include "app/startup.h"

#include "app/file_in_place.h"
#include "app/main_window.h"
#include "app/window_operations.h"
#include "base/qt/resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace convdiag {

std::unique_ptr<MainWindow> start_up(Platform& platform, const QString& graph_file) {
    auto window = std::make_unique<MainWindow>(platform);
    if (!graph_file.isEmpty())
        take_graph_file(*window, graph_file);

    const QImage icon(resource_path("assets/OKAPEX_ICON.png"));
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    QTimer::singleShot(100, window.get(), [w = QPointer<MainWindow>(window.get())] {
        if (w)
            plot_disclaimer(*w);
    });
    return window;
}

bool fit_to_screen(MainWindow& window) {
    // The native window is made now, so that the platform knows the frame it will get.
    window.winId();
    QScreen* screen = window.screen();
    if (!screen)
        return false;
    const QRect free_area = screen->availableGeometry();
    const QMargins frame =
        window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const bool scrolls = window.fit_within(free_area.size().shrunkBy(frame));
    // Where the window manager would put the window is unknown until it is shown, and on a
    // scaled laptop screen (1920x1080 at 150 %) the default place left the lower rows below
    // the taskbar although the window itself fits. Centring it on the free area keeps every
    // row in sight.
    // Before the first show the window has no size of its own yet: it will take its natural
    // one, unless the rows scroll and fit_within gave it the free area's.
    const QSize outer = (scrolls ? window.size() : window.sizeHint()).grownBy(frame);
    window.move(free_area.left() + std::max(0, (free_area.width() - outer.width()) / 2),
                free_area.top() + std::max(0, (free_area.height() - outer.height()) / 2));
    return scrolls;
}

} // namespace convdiag
