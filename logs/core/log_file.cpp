#include "logs/core/log_file.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "base/core/texts.h"

#include <filesystem>
#include <system_error>

namespace convdiag {

void open_log_file(const std::string& path_utf8, const FileOpener& open) {
    // A path that cannot be looked at (no permission on a parent folder, a name too long)
    // is reported as not found: there is nothing the opener could do with it either.
    std::error_code ec;
    if (!std::filesystem::exists(to_fs_path(path_utf8), ec))
        throw Error(std::string(texts::file_not_found_prefix) + path_utf8);
    if (std::optional<std::string> failure = open(path_utf8))
        throw Error(*failure);
}

} // namespace convdiag
