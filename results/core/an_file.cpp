#include "results/core/an_file.h"

#include "app/core/error.h"
#include "app/core/fs_text.h"
#include "results/core/utf16.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace convdiag {

std::string read_file_bytes(std::string_view path_utf8) {
    const std::filesystem::path path = to_fs_path(path_utf8);
    const std::string where(path_utf8);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw Error(where + ": is a folder, expected a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(where + ": cannot be opened for reading (" + std::strerror(errno) + ")");
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(bytes.data(), size);
        // The file may have shrunk since tellg; keep what was really read.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            throw Error(where + ": could not be read");
    }
    return bytes;
}

std::vector<std::string> read_utf16_lines(std::string_view path_utf8) {
    return utf16_lines(read_file_bytes(path_utf8), path_utf8);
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
