#include "base/core/atomic_file.h"

#include "base/core/files.h"
#include "base/core/fs_text.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

namespace convdiag {
namespace {

namespace fs = std::filesystem;

/// An ending longer than this is left off the temporary name, which must stay short.
constexpr std::size_t longest_kept_ending = 16;

/// How many taken temporary names are tried before giving up: each is random in 2^64, so
/// more than one means another program is writing beside this one.
constexpr int temporary_name_tries = 100;

std::string with_reason(std::string_view path, std::string_view reason) {
    std::string text = "Cannot write ";
    text += path;
    text += ": ";
    text += reason;
    return text;
}

/// The folder the file goes into; "." for a bare name.
fs::path folder_of(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

} // namespace

WriteError::WriteError(std::string_view path, std::string_view reason)
    : Error(with_reason(path, reason)), reason_(reason) {}

void check_output_folder(std::string_view path) {
    const fs::path file = to_fs_path(path);
    if (file.filename().empty())
        throw WriteError(path, "the path names a folder, not a file");
    // Before the folder is looked at: past the limit the system answers "too long" to
    // every question, which would read as a missing folder.
    if (const std::optional<std::string> why = name_length_problem(path))
        throw WriteError(path, *why);
    // Looked at through the system's own calls, which take paths past MAX_PATH on Windows.
    const std::string folder = from_fs_path(folder_of(file));
    const PathStatus folder_status = path_status(folder);
    if (folder_status.kind == PathStatus::Kind::missing)
        throw WriteError(path, "the folder " + folder + " does not exist");
    if (folder_status.kind == PathStatus::Kind::unreachable)
        throw WriteError(path, "the folder " + folder + " cannot be reached (" +
                                   folder_status.detail + ")");
    if (folder_status.kind != PathStatus::Kind::folder)
        throw WriteError(path, folder + " is not a folder");
    const PathStatus status = path_status(path);
    if (status.kind == PathStatus::Kind::folder)
        throw WriteError(path, "a folder of that name is there");
    // A rename would put the file in place of a FIFO or device that someone else uses.
    if (status.kind == PathStatus::Kind::special)
        throw WriteError(path, status.detail + " is there, not a file");
}

void check_output_is_no_input(std::string_view path, const std::vector<std::string>& inputs) {
    const FileStamp output = file_stamp(path);
    if (!output.exists)
        return;
    for (const std::string& input : inputs) {
        const FileStamp read = file_stamp(input);
        if (read.exists && read.identity == output.identity)
            throw WriteError(path, "it is the same file as the input " + input +
                                       ", which it would replace; choose another output");
    }
}

std::string temporary_path_beside(std::string_view path) {
    const fs::path file = to_fs_path(path);
    std::string extension = from_fs_path(file.extension());
    if (extension.size() > longest_kept_ending)
        extension.clear();
    // Random rather than the process id, which Windows' C library does not offer as
    // getpid. The name does not carry the output's own, so that an output name near the
    // system's limit still leaves room for it.
    thread_local std::mt19937_64 random(std::random_device{}());
    char tag[40];
    std::snprintf(tag, sizeof tag, ".convdiag-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    fs::path temporary = file;
    temporary.replace_filename(to_fs_path(tag + extension));
    return from_fs_path(temporary);
}

void write_bytes_atomically(std::string_view path, std::string_view bytes) {
    check_output_folder(path);
    for (int tries = 0; tries < temporary_name_tries; ++tries) {
        const std::string temporary = temporary_path_beside(path);
        // A short name in a folder whose path is itself near the limit.
        if (const std::optional<std::string> why = name_length_problem(temporary))
            throw WriteError(path, *why);
        remove_on_interrupt(temporary);
        const NewFileWrite written = write_new_file(temporary, bytes);
        if (written.outcome == NewFileWrite::Outcome::taken) {
            forget_on_interrupt();
            continue;
        }
        if (written.outcome == NewFileWrite::Outcome::failed) {
            forget_on_interrupt();
            throw WriteError(path, written.why);
        }
        // Replaces an existing file in one step (MoveFileEx with replacing on Windows).
        const std::optional<std::string> why = replace_file(temporary, path);
        if (why)
            remove_file_quietly(temporary);
        forget_on_interrupt();
        if (why)
            throw WriteError(path, *why);
        return;
    }
    throw WriteError(path, "every temporary name tried beside it was taken");
}

} // namespace convdiag
