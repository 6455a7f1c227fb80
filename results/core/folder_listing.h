#pragma once

#include <string>
#include <vector>

namespace convdiag {

/// True when anything (file or folder) is at the path. A path that cannot be reached
/// counts as missing: the user can do nothing else with it.
bool path_exists(const std::string& path_utf8);

/// Returns the names of a folder's entries in the order the file system lists them (not
/// sorted). Throws Error naming the folder when it cannot be listed.
[[nodiscard]] std::vector<std::string> folder_entry_names(const std::string& folder_utf8);

} // namespace convdiag
