/*
 * Answers whether something is at a path and lists a folder's entries, by passing both questions
 * to the base file functions.
 */
#include "results/core/folder_listing.h"

#include "base/core/files.h"

namespace convdiag {

bool path_exists(const std::string& path_utf8) {
    const PathStatus::Kind kind = path_status(path_utf8).kind;
    return kind != PathStatus::Kind::missing && kind != PathStatus::Kind::unreachable;
}

std::vector<std::string> folder_entry_names(const std::string& folder_utf8) {
    return list_folder(folder_utf8);
}

} // namespace convdiag
