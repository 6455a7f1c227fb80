#include "base/core/read_file.h"

#include "base/core/error.h"
#include "base/core/files.h"

namespace convdiag {

void check_regular_file(std::string_view path, std::string_view expected) {
    const std::string where(path);
    const PathStatus status = path_status(path);
    switch (status.kind) {
    case PathStatus::Kind::file:
        return;
    case PathStatus::Kind::missing:
        throw Error(where + ": the file does not exist");
    case PathStatus::Kind::unreachable:
        throw Error(where + ": cannot be accessed (" + status.detail + ")");
    case PathStatus::Kind::folder:
        throw Error(where + ": is a folder, expected " + std::string(expected));
    case PathStatus::Kind::special:
        break;
    }
    throw Error(where + ": is " + status.detail + ", not a regular file; expected " +
                std::string(expected));
}

std::string read_whole_file(std::string_view path, std::string_view expected,
                            std::uintmax_t max_bytes, const TooLargeText& too_large_text) {
    check_regular_file(path, expected);
    const std::string where(path);
    // Open only while this reads: the writer may replace the file right after.
    InputFile in(path);
    auto too_large = [&](std::uintmax_t bytes) {
        return Error(where + (too_large_text
                                  ? too_large_text(bytes)
                                  : ": is too large: " + std::to_string(bytes) + " bytes"));
    };
    const std::uint64_t size = in.size();
    if (size > max_bytes)
        throw too_large(size);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const std::size_t got = in.read(bytes.data() + have, bytes.size() - have);
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have);
    // The analysis may append while we read: take what is there now. The probe buffer
    // keeps the common case, a file that did not grow, free of a reallocation that would
    // briefly hold the file twice.
    char probe[1 << 16];
    for (;;) {
        const std::size_t got = in.read(probe, sizeof probe);
        if (got == 0)
            break;
        bytes.append(probe, got);
        if (bytes.size() > max_bytes)
            throw too_large(bytes.size());
    }
    return bytes;
}

} // namespace convdiag
