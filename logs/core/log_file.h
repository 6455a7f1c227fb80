#pragma once

#include <functional>
#include <optional>
#include <string>

namespace convdiag {

/// Opens a file with its associated application: nothing on success, or why it failed
/// (the signature of open_with_default_application, so tests can stand in for it).
using FileOpener = std::function<std::optional<std::string>(const std::string& path_utf8)>;

/// Hands the log file at `path_utf8` to `open`. Throws Error "File not found: " + path
/// when nothing exists there (a folder does exist and is handed over like a file), and
/// Error with the opener's description when it fails.
void open_log_file(const std::string& path_utf8, const FileOpener& open);

} // namespace convdiag
