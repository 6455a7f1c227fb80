#pragma once

#include "graphs/core/graph_request.h"

namespace convdiag {

class FigureWindow;
class Platform;

/// The end of the graph road: reads the request's file and describes its graph, then
/// opens the figure in a new window with the status and verdict lines, ready to follow the
/// file (FigureFollower). Throws Error before any window exists. The window's save picker
/// and boxes go through `platform`.
///
/// Reading and describing run on a worker thread while this thread serves its events
/// (wait_off_ui_thread): the windows stay responsive, and an event served meanwhile may
/// call this again and get its own window. Returns nullptr, opening nothing, when the
/// application began to quit during the read.
FigureWindow* open_graph_window(GraphRequest request, Platform& platform);

} // namespace convdiag
