#include "base/core/opener.h"

#include "base/core/fs_text.h"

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
    // An absolute path never begins with "-", so the opener cannot take a file name such
    // as "-x.LOG" for one of its options. Without the absolute form that guarantee is
    // gone, so the file is not handed over at all.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(to_fs_path(path_utf8), ec);
    if (ec)
        return "the absolute form of " + path_utf8 + " could not be found: " + ec.message();
    std::string argument = from_fs_path(absolute);

    // Started directly, not through a shell: the path is one argument whatever characters
    // it holds (spaces, quotes, ";", "$").
    char* argv[] = {const_cast<char*>(command), argument.data(), nullptr};
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, command, nullptr, nullptr, argv, environ);
    if (started != 0)
        return std::string(command) + " could not be started: " + std::strerror(started);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The opener's exit status is not looked at: it only says whether a viewer started.
    return std::nullopt;
}

} // namespace convdiag
