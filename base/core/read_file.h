#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace convdiag {

/// Throws Error, naming `path` (UTF-8), unless it is a regular file: when it does not
/// exist, cannot be accessed, is a folder ("expected <expected>") or anything else that
/// is not a regular file (a FIFO, a device, a socket), which could block a read or never
/// end one. Nothing is opened.
void check_regular_file(std::string_view path, std::string_view expected);

/// Says why a file of `bytes` bytes is too large to read.
using TooLargeText = std::function<std::string(std::uintmax_t bytes)>;

/// Reads the whole regular file at `path` (UTF-8); check_regular_file comes first. The
/// writer may append while this runs: whatever is there by the end is taken, up to
/// `max_bytes`, beyond which Error(path + too_large(bytes)) is thrown. Throws Error when
/// the file cannot be opened or read.
[[nodiscard]] std::string
read_whole_file(std::string_view path, std::string_view expected,
                std::uintmax_t max_bytes = std::numeric_limits<std::uintmax_t>::max(),
                const TooLargeText& too_large = {});

} // namespace convdiag
