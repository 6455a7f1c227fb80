#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace convdiag {

/// The separator the running platform joins paths with.
#ifdef _WIN32
inline constexpr char native_separator = '\\';
#else
inline constexpr char native_separator = '/';
#endif

/// Returns the filesystem path for UTF-8 text. Goes through char8_t so that Windows
/// never interprets the bytes in the narrow (ANSI) code page.
std::filesystem::path to_fs_path(std::string_view utf8);

/// Returns the UTF-8 text of a filesystem path (the inverse of to_fs_path).
std::string from_fs_path(const std::filesystem::path& path);

} // namespace convdiag
