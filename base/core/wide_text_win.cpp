/*
 * Converts text between UTF-8 and UTF-16 and words system errors. Each converter calls the system
 * function twice, first without a buffer to learn the length, then to fill a string of that size.
 */
#include "base/core/wide_text.h"

#include <windows.h>

#include <climits>

namespace convdiag {

std::wstring to_wide(std::string_view utf8) {
    // The conversion functions take int lengths; no text of core comes near 2 GB.
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
    return wide;
}

std::string from_wide(std::wstring_view utf16) {
    // One UTF-16 unit needs at most three UTF-8 bytes, so this bound keeps the byte count within
    // int.
    if (utf16.empty() || utf16.size() > INT_MAX / 3)
        return {};
    const int length = static_cast<int>(utf16.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string system_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text itself and stores its address in buffer, hence the cast;
    // LocalFree may release it only after from_wide has copied the text.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring_view text(buffer ? buffer : L"", length);
    // System messages end in "\r\n", some in ".\r\n" with a space before it.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.remove_suffix(1);
    std::string description = from_wide(text);
    LocalFree(buffer);
    const std::string number = "error " + std::to_string(code);
    // A code without a system message leaves the description empty, so the number stands alone.
    return description.empty() ? number : description + " (" + number + ")";
}

} // namespace convdiag
