#include "base/core/native_path.h"

#include "base/core/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace convdiag {
namespace {

constexpr std::wstring_view extended_prefix = L"\\\\?\\";
constexpr std::wstring_view device_prefix = L"\\\\.\\";

bool has_prefix(std::wstring_view path, std::wstring_view prefix) {
    // The prefixes are written with backslashes; "//?/" is the same to Windows.
    if (path.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const wchar_t c = path[i] == L'/' ? L'\\' : path[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::wstring extended_length_path(std::wstring_view full) {
    if (has_prefix(full, extended_prefix) || has_prefix(full, device_prefix))
        return std::wstring(full);
    if (full.size() >= 3 && full[0] == L'\\' && full[1] == L'\\')
        return std::wstring(L"\\\\?\\UNC\\") + std::wstring(full.substr(2));
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return std::wstring(extended_prefix) + std::wstring(full);
    return std::wstring(full);
}

std::wstring native_path(std::string_view utf8) {
    std::wstring wide = to_wide(utf8);
    if (wide.empty())
        return wide;
    if (has_prefix(wide, extended_prefix)) {
        // Windows hands such a path to the file system untouched; only the slashes are
        // made what the user meant.
        std::replace(wide.begin(), wide.end(), L'/', L'\\');
        return wide;
    }
    // GetFullPathNameW works on paths of any length (up to 32,767 characters).
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    for (int attempt = 0; size > 0 && attempt < 3; ++attempt) {
        std::wstring full(size, L'\0');
        const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (length == 0)
            break;
        if (length < size) {
            full.resize(length);
            return extended_length_path(full);
        }
        size = length; // the current folder changed in between
    }
    // A path Windows cannot make full: the file functions give the reason.
    return wide;
}

std::wstring native_join(std::wstring_view folder, std::wstring_view name) {
    std::wstring joined(folder);
    if (!joined.empty() && joined.back() != L'\\')
        joined += L'\\';
    joined += name;
    return joined;
}

} // namespace convdiag
