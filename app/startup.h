#pragma once

#include <QString>

#include <memory>

namespace convdiag {

class MainWindow;
class Platform;

/// Builds the main window, gives every window the program's icon (silently keeping the
/// default one when the icon cannot be loaded) and arms the disclaimer to show 100 ms
/// later, from the event loop, over the finished window. A `graph_file` (as Windows passes
/// a file opened with convdiag) fills the window as take_graph_file does, ready for the
/// graph buttons.
std::unique_ptr<MainWindow> start_up(Platform& platform, const QString& graph_file = {});

/// Before the window first shows: where the screen's free area (without the taskbar and
/// the window's frame) is too small for the rows, they scroll (MainWindow::fit_within);
/// either way the window is centred on that area, so no row starts below it. Returns
/// whether they scroll.
bool fit_to_screen(MainWindow& window);

} // namespace convdiag
