#include "base/core/console.h"

#include "base/core/files.h"

#include <cerrno>
#include <cstdio>

namespace convdiag {
namespace {

constexpr std::string_view closed_text = "it is closed";

/// The reason of a failed write to standard output, from the C library's error number.
std::string output_failure(int error) {
    return error == EBADF ? std::string(closed_text) : write_failure_text(error);
}

} // namespace

std::optional<std::string> standard_output_problem() {
    if (standard_output_closed())
        return std::string(closed_text);
    return {};
}

std::optional<std::string> print_output(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return output_failure(errno != 0 ? errno : EIO);
    return {};
}

std::optional<std::string> close_output() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int flush_error = errno;
    // The close is where a file system that writes late (NFS, a full quota) says so.
    errno = 0;
    const bool closed = std::fclose(stdout) == 0;
    if (!flushed)
        return output_failure(flush_error != 0 ? flush_error : EIO);
    if (!closed)
        return output_failure(errno != 0 ? errno : EIO);
    return {};
}

} // namespace convdiag
