#include "logs/core/opener.h"

#include "app/core/fs_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace convdiag {

std::optional<std::string> open_with_default_application(const std::string& path_utf8) {
#ifdef __APPLE__
    const char* command = "open";
#else
    const char* command = "xdg-open";
#endif
    // An absolute path can never begin with "-", so the opener cannot take a file name
    // for one of its options.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(to_fs_path(path_utf8), ec);
    std::string argument = ec ? path_utf8 : from_fs_path(absolute);

    char* argv[] = {const_cast<char*>(command), argument.data(), nullptr};
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, command, nullptr, nullptr, argv, environ);
    if (started != 0)
        return std::string("cannot start ") + command + ": " + std::strerror(started);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The opener's exit status is not looked at: it only says whether a viewer started.
    return std::nullopt;
}

} // namespace convdiag
