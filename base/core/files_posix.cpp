#include "base/core/files.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

std::string write_failure_text(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EFBIG:
        return "the file is larger than the system allows here (the file size limit is "
               "reached)";
    case ENAMETOOLONG:
        return "the path is too long";
    case EPIPE:
        return "the program reading the pipe has ended";
    default:
        return std::strerror(error);
    }
}

namespace {

/// The file to remove on SIGINT or SIGTERM: made before any signal comes, written only
/// while disarmed, so that the handler needs no allocation and no lock.
char interrupt_path[PATH_MAX];
std::atomic<bool> interrupt_armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_interrupt(int number) {
    if (interrupt_armed.load())
        ::unlink(interrupt_path);
    // The default action again, so that the program ends as the signal asked and its
    // parent sees which signal it was.
    ::signal(number, SIG_DFL);
    ::raise(number);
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
    // The rename is an entry of the folder: flushed too, so that after a crash the name
    // holds the new file or the old one. A file system that cannot flush a folder has
    // done the rename all the same, so a failure here is not one of the write.
    std::filesystem::path folder = to_fs_path(to).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return std::nullopt;
}

void remove_file_quietly(std::string_view path) {
    std::error_code ignored;
    std::filesystem::remove(to_fs_path(path), ignored);
}

NewFileWrite write_new_file(std::string_view path, std::string_view bytes) {
    const std::string name(path);
    // O_EXCL: a name another program took between the choice and now is never written.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return {NewFileWrite::Outcome::taken, {}};
        return {NewFileWrite::Outcome::failed,
                "the file cannot be created there (" + write_failure_text(errno) + ")"};
    }
    int failure = 0;
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            failure = put < 0 ? errno : ENOSPC;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    // Without the flush a full disk may show only when the system writes the file back,
    // after the rename has put it under its final name. EINVAL: a file system that keeps
    // nothing to flush.
    if (failure == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        failure = errno;
    if (::close(fd) != 0 && failure == 0 && errno != EINTR)
        failure = errno;
    if (failure == 0)
        return {NewFileWrite::Outcome::written, {}};
    ::unlink(name.c_str());
    return {NewFileWrite::Outcome::failed, write_failure_text(failure)};
}

std::optional<std::string> name_length_problem(std::string_view path) {
    const std::filesystem::path file = to_fs_path(path);
    const std::string name = file.filename().string();
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    // The limit of the file system the folder is on; NAME_MAX where it cannot be asked.
    const long asked = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t name_max = asked > 0 ? static_cast<std::size_t>(asked) : NAME_MAX;
    if (name.size() > name_max)
        return "the file name is too long (" + std::to_string(name.size()) +
               " bytes; the system allows at most " + std::to_string(name_max) + ")";
    // PATH_MAX counts the terminating zero.
    if (path.size() >= PATH_MAX)
        return "the path is too long (" + std::to_string(path.size()) +
               " bytes; the system allows at most " + std::to_string(PATH_MAX - 1) + ")";
    return std::nullopt;
}

void install_interrupt_cleanup() {
    for (const int number : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        if (::sigaction(number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

void remove_on_interrupt(std::string_view path) {
    // Disarmed while the buffer changes, so the handler never reads half a name.
    interrupt_armed.store(false);
    if (path.size() >= sizeof interrupt_path)
        return;
    std::memcpy(interrupt_path, path.data(), path.size());
    interrupt_path[path.size()] = '\0';
    interrupt_armed.store(true);
}

void forget_on_interrupt() {
    interrupt_armed.store(false);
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
