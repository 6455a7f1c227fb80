#pragma once

#include <memory>

namespace convdiag {

class MainWindow;
class Platform;

/// Builds the main window, gives every window the program's icon (silently keeping the
/// default one when the icon cannot be loaded) and arms the disclaimer to show 100 ms
/// later, from the event loop, over the finished window.
std::unique_ptr<MainWindow> start_up(Platform& platform);

} // namespace convdiag
