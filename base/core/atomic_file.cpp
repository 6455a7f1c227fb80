#include "base/core/atomic_file.h"

#include "base/core/error.h"
#include "base/core/files.h"
#include "base/core/fs_text.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace convdiag {
namespace {

namespace fs = std::filesystem;

std::string cannot_write(std::string_view path, std::string_view why) {
    std::string text = "Cannot write ";
    text += path;
    text += ": ";
    text += why;
    return text;
}

/// The folder the file goes into; "." for a bare name.
fs::path folder_of(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

} // namespace

void check_output_folder(std::string_view path) {
    const fs::path file = to_fs_path(path);
    if (file.filename().empty())
        throw Error(cannot_write(path, "the path names a folder, not a file"));
    // Looked at through the system's own calls, which take paths past MAX_PATH on Windows.
    const std::string folder = from_fs_path(folder_of(file));
    const PathStatus::Kind kind = path_status(folder).kind;
    if (kind == PathStatus::Kind::missing || kind == PathStatus::Kind::unreachable)
        throw Error(cannot_write(path, "the folder " + folder + " does not exist"));
    if (kind != PathStatus::Kind::folder)
        throw Error(cannot_write(path, folder + " is not a folder"));
    if (path_status(path).kind == PathStatus::Kind::folder)
        throw Error(cannot_write(path, "a folder of that name is there"));
}

std::string temporary_path_beside(std::string_view path) {
    const fs::path file = to_fs_path(path);
    const std::string stem = from_fs_path(file.stem());
    const std::string extension = from_fs_path(file.extension());
    // Random rather than the process id, which Windows' C library does not offer as
    // getpid; two programs writing the same file each get a temporary of their own. The
    // ending stays last, for writers that choose the format by it.
    std::random_device seed;
    std::mt19937 random(seed());
    for (;;) {
        char tag[32];
        std::snprintf(tag, sizeof tag, ".%08x.tmp", static_cast<unsigned>(random()));
        fs::path temporary = file;
        temporary.replace_filename(to_fs_path("." + stem + tag + extension));
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(temporary, ec)) &&
            path_status(from_fs_path(temporary)).kind == PathStatus::Kind::missing)
            return from_fs_path(temporary);
    }
}

void write_file_atomically(std::string_view path,
                           const std::function<void(const std::string& temporary)>& write) {
    check_output_folder(path);
    const std::string temporary = temporary_path_beside(path);
    try {
        write(temporary);
        if (path_status(temporary).kind != PathStatus::Kind::file)
            throw Error(cannot_write(path, "nothing was written"));
        // Replaces an existing file in one step (MoveFileEx with replacing on Windows).
        if (const std::optional<std::string> why = replace_file(temporary, path))
            throw Error(cannot_write(path, *why));
    } catch (...) {
        remove_file_quietly(temporary);
        throw;
    }
}

void write_bytes_atomically(std::string_view path, std::string_view bytes) {
    write_file_atomically(path, [&](const std::string& temporary) {
        if (const std::optional<std::string> why = write_whole_file(temporary, bytes))
            throw Error(cannot_write(path, *why));
    });
}

} // namespace convdiag
