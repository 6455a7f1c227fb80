#pragma once

#include <string_view>

namespace convdiag {

/// True for Qt's note that XDG_RUNTIME_DIR is not set. Qt then uses a folder of its own
/// choosing and works on; the note only tells the user of a command about their session,
/// which is none of convdiag's business.
bool is_qt_runtime_dir_note(std::string_view message);

/// Installs a Qt message handler that drops that one note and hands every other message
/// to the handler before it, so Qt's other warnings still reach standard error. Call
/// before the QApplication is made.
void drop_qt_runtime_dir_note();

} // namespace convdiag
