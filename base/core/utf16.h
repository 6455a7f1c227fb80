#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// Decodes UTF-16 bytes to UTF-8. A byte-order mark decides the byte order and is
/// dropped; without one the bytes are little-endian. An odd byte count or an unpaired
/// surrogate throws Error naming `source`, the line and column (1-based, in characters)
/// and the byte offset.
[[nodiscard]] std::string decode_utf16(std::string_view bytes, std::string_view source);

/// Says how `bytes` show themselves to be UTF-16 text rather than UTF-8: "UTF-16
/// little-endian text (it begins with the byte-order mark FF FE)", or big-endian with
/// FE FF, or "UTF-16 little-endian text (every second byte of its first characters is a
/// NUL byte)" for Latin text without a mark. Nothing for anything else, NUL bytes alone
/// included (a file extended but not yet written holds those).
[[nodiscard]] std::optional<std::string> utf16_sign(std::string_view bytes);

/// Splits text into lines; CR LF, LF and CR each end a line. A final line ending does not
/// start another (empty) line.
[[nodiscard]] std::vector<std::string> split_lines(std::string_view text);

/// Returns the text without leading and trailing white space.
std::string_view trim(std::string_view text);

/// True when the text is empty or white space only.
bool is_blank(std::string_view text);

} // namespace convdiag
