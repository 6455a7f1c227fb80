#pragma once

// The small pieces of text encoding that the readers, their messages and the fuzz checks
// share.

#include <string>

namespace convdiag {

/// The digits of a hexadecimal number, upper case, by value.
inline constexpr char hex_digits[] = "0123456789ABCDEF";

/// Appends the UTF-8 bytes of the code point `cp` (at most U+10FFFF) to `out`.
void append_utf8(std::string& out, char32_t cp);

} // namespace convdiag
