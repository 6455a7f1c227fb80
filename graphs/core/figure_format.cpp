/*
 * Finds a figure's format from its path: the text after the file name's last dot is compared with
 * a fixed table of endings.
 */
#include "graphs/core/figure_format.h"

#include <array>
#include <cstddef>
#include <utility>

namespace convdiag {

std::string_view file_name_ending(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    // Folders go first, so that a dot in one starts no ending: "runs.v2/plot" gives nothing.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    // The view points into the caller's text, which must outlive it.
    return name.substr(dot + 1);
}

std::optional<FigureFormat> figure_format_of(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, FigureFormat>, 4> endings{{
        {"png", FigureFormat::png},
        {"svg", FigureFormat::svg},
        {"pdf", FigureFormat::pdf},
        {"csv", FigureFormat::csv},
    }};
    const std::string_view ending = file_name_ending(path);
    for (const auto& [name, format] : endings) {
        // Equal lengths keep ending[i] in range below.
        if (ending.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            const char c = ending[i];
            // Only the ending is lowered, so the table's names must be lower case.
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == name[i];
        }
        if (same)
            return format;
    }
    return std::nullopt;
}

} // namespace convdiag
