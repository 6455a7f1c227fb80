#include "results/core/folder_listing.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"

#include <filesystem>
#include <system_error>

namespace convdiag {

bool path_exists(const std::string& path_utf8) {
    std::error_code ec;
    return std::filesystem::exists(to_fs_path(path_utf8), ec);
}

std::vector<std::string> folder_entry_names(const std::string& folder_utf8) {
    std::error_code ec;
    std::filesystem::directory_iterator it(to_fs_path(folder_utf8), ec);
    std::vector<std::string> names;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(from_fs_path(it->path().filename()));
    if (ec)
        throw Error(folder_utf8 + ": cannot list the folder (" + ec.message() + ")");
    return names;
}

} // namespace convdiag
