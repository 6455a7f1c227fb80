#include "graphs/core/figure_name.h"

#include "base/core/encoding.h"
#include "graphs/core/texts.h"

#include <algorithm>
#include <cstddef>

namespace convdiag {
namespace {

/// The name of a figure whose words leave nothing a file name may hold.
constexpr std::u32string_view fallback_name = U"figure";
/// NTFS and FAT keep at most 255 UTF-16 code units per name.
constexpr std::size_t longest_name = 255;

/// Returns the last part of a path, whichever separator the system that wrote it uses.
std::string_view last_component(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// Returns the code points of UTF-8 text; each byte that starts no valid sequence (an
/// overlong form, a surrogate, a cut-off sequence) is U+FFFD.
std::u32string code_points(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8_character_size(text.substr(i));
        if (length == 0) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = length == 1   ? lead
                      : length == 2 ? lead & 0x1Fu
                      : length == 3 ? lead & 0x0Fu
                                    : lead & 0x07u;
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += length;
    }
    return out;
}

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

std::size_t utf16_units(std::u32string_view text) {
    std::size_t units = 0;
    for (char32_t cp : text)
        units += cp >= 0x10000 ? 2 : 1;
    return units;
}

void trim_end(std::u32string& text) {
    while (!text.empty() && (text.back() == U' ' || text.back() == U'.'))
        text.pop_back();
}

/// Returns where a reserved device name ends at the start of `name`, or 0. Windows opens
/// the device for such a name whatever ending follows the first dot, in any letter case
/// and with spaces before the dot.
std::size_t reserved_name_end(std::u32string_view name) {
    std::size_t end = std::min(name.find(U'.'), name.size());
    while (end > 0 && name[end - 1] == U' ')
        --end;
    std::u32string upper(name.substr(0, end));
    for (char32_t& cp : upper)
        if (cp >= U'a' && cp <= U'z')
            cp -= U'a' - U'A';
    for (std::u32string_view device : {U"CON", U"PRN", U"AUX", U"NUL", U"CONIN$", U"CONOUT$"})
        if (upper == device)
            return end;
    if (upper.size() == 4 && (upper.starts_with(U"COM") || upper.starts_with(U"LPT"))) {
        const char32_t digit = upper[3];
        // The superscript digits count as digits here too.
        if ((digit >= U'0' && digit <= U'9') || digit == U'\u00B9' || digit == U'\u00B2' ||
            digit == U'\u00B3')
            return end;
    }
    return 0;
}

} // namespace

std::string figure_name(const GraphRequest& request) {
    std::string name = request.scia_name;
    if (name.empty()) {
        const std::string_view file = last_component(request.path);
        name = file.empty() ? request.path : std::string(file);
    }
    name += texts::figure_name_separator;
    name += request.graph == GraphKind::force ? texts::force_graph_words : texts::step_graph_words;
    name += " (";
    name += request.entity;
    name += ")";
    return name;
}

std::string comparison_figure_name(std::string_view project_order, std::string_view entity) {
    std::string name(texts::comparison_words);
    name += project_order;
    name += texts::figure_name_separator;
    name += texts::force_graph_words;
    name += " (";
    name += entity;
    name += ")";
    return name;
}

std::string windows_file_name(std::string_view words, std::string_view ending) {
    std::u32string name;
    for (char32_t cp : code_points(words)) {
        if (cp == U'#' || cp == U'"')
            continue;
        if (std::u32string_view(U"<>:/\\|?*\uFFFD").find(cp) != std::u32string_view::npos)
            cp = U'_';
        else if (is_control(cp))
            cp = U' ';
        if (cp == U' ' && (name.empty() || name.back() == U' '))
            continue;
        name.push_back(cp);
    }
    name.erase(0, std::min(name.find_first_not_of(U". "), name.size()));
    trim_end(name);
    if (name.empty())
        name = fallback_name;
    if (const std::size_t end = reserved_name_end(name))
        name.insert(end, 1, U'_');
    // The name starts with neither a space nor a dot, so what the cut leaves is never empty.
    const std::size_t room =
        longest_name - std::min(longest_name - 1, utf16_units(code_points(ending)));
    while (utf16_units(name) > room)
        name.pop_back();
    trim_end(name);

    std::string out;
    for (char32_t cp : name)
        append_utf8(out, cp);
    out += ending;
    return out;
}

} // namespace convdiag
