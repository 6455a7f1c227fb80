#include "base/core/read_file.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace convdiag {

namespace {

/// Names what is at a path that is neither a regular file nor a folder.
std::string_view kind_of(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::fifo:
        return "a FIFO (named pipe)";
    case std::filesystem::file_type::character:
        return "a character device";
    case std::filesystem::file_type::block:
        return "a block device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "not a file";
    }
}

} // namespace

void check_regular_file(std::string_view path, std::string_view expected) {
    const std::string where(path);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(to_fs_path(path), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        throw Error(where + ": the file does not exist");
    if (ec)
        throw Error(where + ": cannot be accessed (" + ec.message() + ")");
    if (std::filesystem::is_directory(status))
        throw Error(where + ": is a folder, expected " + std::string(expected));
    if (!std::filesystem::is_regular_file(status))
        throw Error(where + ": is " + std::string(kind_of(status.type())) +
                    ", not a regular file; expected " + std::string(expected));
}

std::string read_whole_file(std::string_view path, std::string_view expected,
                            std::uintmax_t max_bytes, const TooLargeText& too_large_text) {
    check_regular_file(path, expected);
    const std::string where(path);
    const std::filesystem::path fs_path = to_fs_path(path);
    std::ifstream in(fs_path, std::ios::binary);
    if (!in)
        throw Error(where + ": cannot be opened for reading (" + std::strerror(errno) + ")");
    auto too_large = [&](std::uintmax_t bytes) {
        return Error(where + (too_large_text
                                  ? too_large_text(bytes)
                                  : ": is too large: " + std::to_string(bytes) + " bytes"));
    };
    std::error_code ec;
    std::string bytes;
    const std::uintmax_t size = std::filesystem::file_size(fs_path, ec);
    if (!ec && size > max_bytes)
        throw too_large(size);
    std::size_t have = 0;
    if (!ec && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        have = static_cast<std::size_t>(in.gcount());
    }
    bytes.resize(have);
    // The analysis may append while we read: take what is there now. The probe buffer
    // keeps the common case, a file that did not grow, free of a reallocation that would
    // briefly hold the file twice.
    char probe[1 << 16];
    while (in && !in.eof()) {
        in.read(probe, sizeof probe);
        bytes.append(probe, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > max_bytes)
            throw too_large(bytes.size());
    }
    if (in.bad())
        throw Error(where + ": could not be read");
    return bytes;
}

} // namespace convdiag
