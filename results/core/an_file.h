#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// The largest AN file read: 1 MiB. SCIA Engineer writes a few hundred bytes of UTF-16
/// into each; a file of hundreds of MB under an AN name is not one, and reading it whole
/// would hold the window for seconds and take twice its size in memory, so it is refused by
/// its size instead.
inline constexpr std::uintmax_t max_an_file_bytes = std::uintmax_t{1} << 20;

/// Reads a UTF-16 text file (an AN file) and returns its lines as UTF-8. Throws Error
/// naming the path when it is not a regular file, cannot be read (read_whole_file) or is
/// larger than max_an_file_bytes (naming its size).
[[nodiscard]] std::vector<std::string> read_utf16_lines(std::string_view path_utf8);

/// Returns the lines of UTF-16 bytes as UTF-8, as read_utf16_lines does for a file's
/// bytes; `source` names the file in error descriptions.
[[nodiscard]] std::vector<std::string> utf16_lines(std::string_view bytes, std::string_view source);

/// Returns the analysis folder an AN file names: its 2nd physical line, trimmed; nothing
/// when there is no 2nd line or it is blank.
[[nodiscard]] std::optional<std::string> an_folder_name(const std::vector<std::string>& lines);

/// Returns the analysis's name inside SCIA Engineer: the 4th line that is not blank,
/// trimmed; nothing when there are fewer than four such lines.
[[nodiscard]] std::optional<std::string> an_analysis_name(const std::vector<std::string>& lines);

} // namespace convdiag
