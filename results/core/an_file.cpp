/*
 * Turns the bytes of an AN file into lines of UTF-8 and picks two names out of them by position.
 * The pickers work on lines already read, so one read can serve both.
 */
#include "results/core/an_file.h"

#include "base/core/read_file.h"
#include "base/core/utf16.h"

#include <string>

namespace convdiag {

std::vector<std::string> read_utf16_lines(std::string_view path_utf8) {
    const auto too_large = [](std::uintmax_t bytes) {
        // The shift rounds down, so 1572864 bytes read as 1 MiB; the exact byte count stands
        // beside it.
        return ": is too large for an AN file: " + std::to_string(bytes) + " bytes (" +
               std::to_string(bytes >> 20) + " MiB); AN files are read up to " +
               std::to_string(max_an_file_bytes >> 20) + " MiB";
    };
    return utf16_lines(read_whole_file(path_utf8, "a file", max_an_file_bytes, too_large),
                       path_utf8);
}

std::vector<std::string> utf16_lines(std::string_view bytes, std::string_view source) {
    return split_lines(decode_utf16(bytes, source));
}

std::optional<std::string> an_folder_name(const std::vector<std::string>& lines) {
    if (lines.size() < 2 || is_blank(lines[1]))
        return std::nullopt;
    return std::string(trim(lines[1]));
}

std::optional<std::string> an_analysis_name(const std::vector<std::string>& lines) {
    // Only lines with text count here: "a", "", "b", "c", "d" gives "d".
    int seen = 0;
    for (const std::string& line : lines) {
        if (is_blank(line))
            continue;
        if (++seen == 4)
            return std::string(trim(line));
    }
    return std::nullopt;
}

} // namespace convdiag
