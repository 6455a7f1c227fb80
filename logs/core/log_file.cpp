#include "logs/core/log_file.h"

#include "base/core/error.h"
#include "base/core/files.h"
#include "base/core/texts.h"

namespace convdiag {

void open_log_file(const std::string& path_utf8, const FileOpener& open) {
    // A path that cannot be looked at (no permission on a parent folder, a name too long)
    // is reported as not found: there is nothing the opener could do with it either.
    const PathStatus::Kind kind = path_status(path_utf8).kind;
    if (kind == PathStatus::Kind::missing || kind == PathStatus::Kind::unreachable)
        throw Error(std::string(texts::file_not_found_prefix) + path_utf8);
    if (std::optional<std::string> failure = open(path_utf8))
        throw Error(*failure);
}

} // namespace convdiag
