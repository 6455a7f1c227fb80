#pragma once

// The small pieces of text encoding that the readers, their messages and the fuzz checks
// share.

#include <cstddef>
#include <string>
#include <string_view>

namespace convdiag {

/// The digits of a hexadecimal number, upper case, by value.
inline constexpr char hex_digits[] = "0123456789ABCDEF";

/// Appends the UTF-8 bytes of the code point `cp` (at most U+10FFFF) to `out`.
void append_utf8(std::string& out, char32_t cp);

/// Returns the length of the longest prefix of `text` that is valid UTF-8: no overlong
/// form, no surrogate, nothing above U+10FFFF and no sequence cut short. The one test of
/// UTF-8 validity, for the table reader's cells and for a figure's name alike.
std::size_t valid_utf8_prefix(std::string_view text);

/// Returns the number of bytes of the valid UTF-8 character that begins `text` (1 to 4),
/// or 0 when `text` is empty or begins with a byte that starts no valid character.
std::size_t utf8_character_size(std::string_view text);

} // namespace convdiag
