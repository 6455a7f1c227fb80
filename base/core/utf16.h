#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// Decodes UTF-16 bytes to UTF-8. A byte-order mark decides the byte order and is
/// dropped; without one the bytes are little-endian. An odd byte count or an unpaired
/// surrogate throws Error naming `source`, the line and column (1-based, in characters)
/// and the byte offset.
[[nodiscard]] std::string decode_utf16(std::string_view bytes, std::string_view source);

/// Splits text into lines; CR LF, LF and CR each end a line. A final line ending does not
/// start another (empty) line.
[[nodiscard]] std::vector<std::string> split_lines(std::string_view text);

/// Returns the text without leading and trailing white space.
std::string_view trim(std::string_view text);

/// True when the text is empty or white space only.
bool is_blank(std::string_view text);

} // namespace convdiag
