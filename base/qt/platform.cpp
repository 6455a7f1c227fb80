/*
 * Joins prefix and description, converted from UTF-8, with nothing between them, so any separator
 * must come with the prefix.
 */
#include "base/qt/platform.h"

#include "base/qt/qt_text.h"
#include "base/qt/texts.h"

namespace convdiag {

void show_error_box(Platform& platform, std::string_view description, std::string_view prefix) {
    platform.show_error(from_utf8(texts::error_title), from_utf8(prefix) + from_utf8(description));
}

} // namespace convdiag
