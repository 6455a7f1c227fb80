#pragma once

// The fixed texts of the Qt floor's own boxes, written exactly as shown (em dashes,
// trailing spaces and line breaks are part of the text).

#include <string_view>

namespace convdiag::texts {

// The title of the one error box.
inline constexpr std::string_view error_title = "Error";

// The progress line of a long wait: what is waited for, then " · 1.4 s".
inline constexpr std::string_view progress_note_before_seconds = " · ";
inline constexpr std::string_view progress_note_seconds = " s";

} // namespace convdiag::texts
