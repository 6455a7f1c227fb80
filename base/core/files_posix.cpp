#include "base/core/files.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace convdiag {
namespace {

int as_fd(std::intptr_t value) {
    return static_cast<int>(value);
}

/// Names what is at a path that is neither a regular file nor a folder.
std::string kind_of(std::filesystem::file_type type) {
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

FileStamp file_stamp(std::string_view path) {
    struct stat st {};
    if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (S_ISREG(st.st_mode))
        stamp.size = static_cast<std::uint64_t>(st.st_size);
    auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    stamp.modified_ns = ns(st.st_mtim);
    stamp.changed_ns = ns(st.st_ctim);
    return stamp;
}

PathStatus path_status(std::string_view path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(to_fs_path(path), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return {PathStatus::Kind::missing, {}};
    if (ec)
        return {PathStatus::Kind::unreachable, ec.message()};
    if (std::filesystem::is_directory(status))
        return {PathStatus::Kind::folder, {}};
    if (std::filesystem::is_regular_file(status))
        return {PathStatus::Kind::file, {}};
    return {PathStatus::Kind::special, kind_of(status.type())};
}

std::vector<std::string> list_folder(std::string_view folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(to_fs_path(folder), ec);
    std::vector<std::string> names;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(from_fs_path(it->path().filename()));
    if (ec)
        throw Error(std::string(folder) + ": cannot list the folder (" + ec.message() + ")");
    return names;
}

std::optional<std::string> replace_file(std::string_view from, std::string_view to) {
    std::error_code ec;
    std::filesystem::rename(to_fs_path(from), to_fs_path(to), ec);
    if (ec)
        return ec.message();
    return std::nullopt;
}

void remove_file_quietly(std::string_view path) {
    std::error_code ignored;
    std::filesystem::remove(to_fs_path(path), ignored);
}

std::optional<std::string> write_whole_file(std::string_view path, std::string_view bytes) {
    std::ofstream out(to_fs_path(path), std::ios::binary | std::ios::trunc);
    if (!out)
        return "the file cannot be created there";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        return "writing failed (is the disk full?)";
    return std::nullopt;
}

InputFile::InputFile(std::string_view path) : path_(path) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(path_ + ": cannot be opened for reading (" + std::strerror(errno) + ")");
    handle_ = fd;
}

InputFile::~InputFile() {
    ::close(as_fd(handle_));
}

void InputFile::read_failed() const {
    throw Error(path_ + ": could not be read (" + std::strerror(errno) + ")");
}

std::uint64_t InputFile::size() const {
    struct stat st {};
    if (::fstat(as_fd(handle_), &st) != 0)
        read_failed();
    return static_cast<std::uint64_t>(st.st_size);
}

void InputFile::seek(std::uint64_t offset) {
    if (::lseek(as_fd(handle_), static_cast<off_t>(offset), SEEK_SET) < 0)
        read_failed();
}

std::size_t InputFile::read(char* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(as_fd(handle_), buffer, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            read_failed();
    }
}

} // namespace convdiag
