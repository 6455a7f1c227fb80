/*
 * Passes two fixed pairs of title and body, converted from UTF-8, to the main window's platform
 * object, which does the showing; neither function keeps state or builds a window itself.
 */
#include "logs/qt/reference_messages.h"

#include "app/core/texts.h"
#include "app/qt/main_window.h"
#include "app/qt/platform.h"
#include "app/qt/qt_text.h"

namespace convdiag {

void plot_sm_LOG_help(MainWindow& window) {
    window.platform.show_information(from_utf8(texts::sm_log_help_title),
                                     from_utf8(texts::sm_log_help));
}

void plot_release_note(MainWindow& window) {
    window.platform.show_information(from_utf8(texts::release_note_title),
                                     from_utf8(texts::release_note));
}

} // namespace convdiag
