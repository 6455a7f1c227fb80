#pragma once

#include "base/core/error.h"

#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// A file that could not be written: what() is "Cannot write <path>: <reason>".
class WriteError : public Error {
  public:
    WriteError(std::string_view path, std::string_view reason);
    /// Why, without the path: "the disk is full", "the folder ... does not exist", ...
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

/// Throws WriteError when no file can be made at the UTF-8 path, so that a command fails
/// before the work that would be lost: its folder is missing or is not a folder, its name
/// or the whole path is longer than the system allows, or a folder, FIFO or device is
/// there (only a file is ever replaced).
void check_output_folder(std::string_view path);

/// Throws WriteError when the output at the UTF-8 `path` is one of the files the command
/// reads (`inputs`): the same file by its identity, whether named alike or reached
/// through a symbolic or hard link. Writing it would replace the data it is made from.
/// The reason names the input as given.
void check_output_is_no_input(std::string_view path, const std::vector<std::string>& inputs);

/// Returns a name for a temporary file in the same folder as `path`: hidden where names
/// that begin with a dot are hidden, short whatever the length of `path`'s own name, and
/// ending in `path`'s ending (when that is short). Random, so that two programs writing
/// the same file choose different ones; whether the name is taken is not looked at.
[[nodiscard]] std::string temporary_path_beside(std::string_view path);

/// Writes `bytes` as the file at the UTF-8 path, complete or not at all: first into a new
/// temporary file beside it, each write and the flush to the disk checked, which then
/// replaces `path` in one rename. On a failure, or an interruption by SIGINT or SIGTERM
/// (see install_interrupt_cleanup), the temporary file is removed and whatever was at
/// `path` stays untouched. Throws WriteError naming `path` and the reason.
void write_bytes_atomically(std::string_view path, std::string_view bytes);

} // namespace convdiag
