/*
 * Filters Qt's messages: the installed handler swallows a warning with one fixed beginning and
 * passes the rest to the handler saved at installation.
 */
#include "base/qt/qt_messages.h"

#include <QString>
#include <QtGlobal>

namespace convdiag {
namespace {

QtMessageHandler previous_handler = nullptr;

void filtered_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && is_qt_runtime_dir_note(message.toStdString()))
        return;
    if (previous_handler)
        previous_handler(type, context, message);
}

} // namespace

bool is_qt_runtime_dir_note(std::string_view message) {
    return message.starts_with("QStandardPaths: XDG_RUNTIME_DIR not set");
}

void drop_qt_runtime_dir_note() {
    // Call once: a second call would save filtered_handler as its own predecessor, and passing a
    // message on would recurse without end.
    previous_handler = qInstallMessageHandler(filtered_handler);
}

} // namespace convdiag
