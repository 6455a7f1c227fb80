#pragma once

// Windows only: the conversions between core's UTF-8 text and the UTF-16 of the wide
// Windows API. Always UTF-8 <-> UTF-16 (CP_UTF8), never the narrow (ANSI) code page, which
// cannot hold "Jiří" on a western-European system.

#include <string>
#include <string_view>

namespace convdiag {

/// Returns UTF-8 text as UTF-16. Bytes that are not valid UTF-8 become U+FFFD.
std::wstring to_wide(std::string_view utf8);

/// Returns UTF-16 text as UTF-8. Unpaired surrogates (which Windows strings may hold)
/// become U+FFFD.
std::string from_wide(std::wstring_view utf16);

/// Returns the system's description of a Windows error code (GetLastError, LSTATUS),
/// without the trailing line break, followed by the code: "Access is denied. (error 5)".
std::string system_error_text(unsigned long code);

} // namespace convdiag
