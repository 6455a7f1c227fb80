#pragma once

// Windows only: the form of a path that the wide Windows file functions are given.

#include <string>
#include <string_view>

namespace convdiag {

/// Returns the extended-length form ("\\?\C:\...", "\\?\UNC\server\share\...") of a full
/// path as GetFullPathNameW gives it, so that no MAX_PATH limit applies, whether or not
/// the system allows long paths. A path that already has the \\?\ or \\.\ prefix, and
/// anything that is not a drive or share path, comes back as it is.
std::wstring extended_length_path(std::wstring_view full_path);

/// Returns the path (UTF-8) to hand to the wide Windows file functions: made absolute
/// against the current folder, "/" turned to "\", "." and ".." resolved and repeated
/// separators joined as Windows does, then in its extended-length form. A path typed with
/// the \\?\ prefix is taken as it stands, but for its slashes, which become backslashes
/// ("/" is never part of a Windows file name). An empty path stays empty.
std::wstring native_path(std::string_view utf8);

/// Joins a folder's native path and a name with exactly one backslash between them.
std::wstring native_join(std::wstring_view folder, std::wstring_view name);

} // namespace convdiag
