#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace convdiag {

/// Throws Error when no file can be made at the UTF-8 path because its folder is missing
/// or is not a folder, so that a command fails before the work that would be lost.
void check_output_folder(std::string_view path);

/// Returns a name for a temporary file in the same folder as `path`, hidden where names
/// that begin with a dot are hidden, and not taken by anything now.
[[nodiscard]] std::string temporary_path_beside(std::string_view path);

/// Writes the file at the UTF-8 path through a temporary file beside it: `write` gets the
/// temporary path and leaves the complete file there, which then replaces `path` in one
/// rename. A failure, or an exception from `write`, removes the temporary file and leaves
/// whatever was at `path` untouched. Throws Error naming `path`, or what `write` threw.
void write_file_atomically(std::string_view path,
                           const std::function<void(const std::string& temporary)>& write);

/// Writes `bytes` to the UTF-8 path as write_file_atomically does.
void write_bytes_atomically(std::string_view path, std::string_view bytes);

} // namespace convdiag
