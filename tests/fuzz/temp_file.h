#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace convdiag::fuzz {

/// Puts bytes into an in-memory file and returns a path that opens it, so the targets can
/// also run the path-level readers on the bytes they were given. A memory file costs no
/// disk writes (rewriting a small file on ext4 waits for the disk on every input) and
/// leaves nothing behind when libFuzzer ends the process. Linux only, like libFuzzer here.
inline std::string in_memory_file(std::string_view bytes) {
    static const int fd = [] {
        const int f = ::memfd_create("convdiag-fuzz", 0);
        if (f < 0)
            std::abort();
        return f;
    }();
    if (::ftruncate(fd, 0) != 0)
        std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace convdiag::fuzz
