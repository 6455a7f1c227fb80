/*
 * Both directions copy byte by byte between char and char8_t strings, leaving any conversion to
 * the native encoding to std::filesystem::path itself.
 */
#include "base/core/fs_text.h"

namespace convdiag {

std::filesystem::path to_fs_path(std::string_view utf8) {
    std::u8string text(utf8.size(), u8'\0');
    for (std::size_t i = 0; i < utf8.size(); ++i)
        text[i] = static_cast<char8_t>(utf8[i]);
    return std::filesystem::path(text);
}

std::string from_fs_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace convdiag
