/*
 * Builds the names and paths of the SCIA Engineer working-file tree from base, project order,
 * analysis type and id, and takes them apart again. It is pure text work: no file is opened and no
 * registry key is read, and base_path_from_registry only interprets a read already done. The
 * builders nest, from project_folder through info_folder to an_file_path, and join with join_path;
 * the readers climb with parent_path and file_name_of. One table ties each type to its texts and
 * its digit, so all conversions of a type agree.
 */
#include "results/core/result_tree.h"

#include "base/core/error.h"
#include "base/core/utf16.h"

#include <array>

namespace convdiag {
namespace {

// Ties a type to its display text, the first character of its analysis ids and its command-line
// name. The option must be lower case, because analysis_type_from_option lowers its input before
// comparing.
struct TypeRow {
    AnalysisType type;
    std::string_view text;
    char digit;
    std::string_view option;
};

constexpr std::array<TypeRow, 3> type_rows{{
    {AnalysisType::nonlinear_stability_initial_state, "Nonlinear stability - initial state", '4',
     "stability"},
    {AnalysisType::nonlinear_analysis, "Nonlinear analysis", '1', "nonlinear"},
    {AnalysisType::initial_imperfection, "Initial global geometrical imperfection analysis", '6',
     "imperfection"},
}};

// The reference points into the constant table, so the string views taken from it stay valid for
// the whole program. A type without a row gets the first row's data rather than an error, so a new
// enum value needs a row as well.
const TypeRow& row_of(AnalysisType type) {
    for (const TypeRow& row : type_rows)
        if (row.type == type)
            return row;
    return type_rows.front();
}

bool is_separator(char c, char separator) {
    // Windows accepts both slashes; a path picked on Windows may carry either.
    return c == separator || (separator == '\\' && c == '/');
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched and the length stays the same.
char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = ascii_upper(c);
    return upper;
}

// Must stay in upper case, since it is compared with upper-cased text.
constexpr std::string_view grf_marker = "$001$064.GRF";

} // namespace

std::optional<AnalysisType> analysis_type_from_text(std::string_view text) {
    for (const TypeRow& row : type_rows)
        if (row.text == text)
            return row.type;
    return std::nullopt;
}

std::string_view analysis_type_text(AnalysisType type) {
    return row_of(type).text;
}

// The short names are tried first, in any letter case but without trimming; the display text is
// trimmed but must match in letter case.
std::optional<AnalysisType> analysis_type_from_option(std::string_view value) {
    std::string lower(value);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const TypeRow& row : type_rows)
        if (row.option == lower)
            return row.type;
    return analysis_type_from_text(trim(value));
}

std::string_view analysis_type_option(AnalysisType type) {
    return row_of(type).option;
}

// The digit is a single char without a terminator, so the view is given its length of 1. Passed as
// if it were a whole id, '4' gives "$001$064.AN4".
std::string an_prefix(AnalysisType type) {
    return an_file_name(std::string_view(&row_of(type).digit, 1));
}

std::string join_path(std::string_view head, std::string_view tail, char separator) {
    if (head.empty())
        return std::string(tail);
    std::string joined(head);
    // An empty tail still gets the separator, so the result then ends in one.
    if (!is_separator(joined.back(), separator))
        joined += separator;
    joined += tail;
    return joined;
}

// A trailing separator counts as the last one, so "/a/b/" gives "/a/b" and not "/a". A path
// without a separator gives an empty text.
std::string parent_path(std::string_view path, char separator) {
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = path.size(); i-- > 0;)
        if (is_separator(path[i], separator)) {
            cut = i;
            break;
        }
    if (cut == std::string_view::npos)
        return {};
    std::string_view head = path.substr(0, cut + 1);
    std::size_t end = head.size();
    // Drops a whole run of separators, so "/a//b" gives "/a".
    while (end > 0 && is_separator(head[end - 1], separator))
        --end;
    if (end == 0)
        return std::string(head); // the root itself
    // For "C:\T" the trimmed head would be "C:", which Windows reads as the current folder of that
    // drive, so the separator is kept.
    if (separator == '\\' && end == 2 && head[1] == ':')
        return std::string(head.substr(0, 3)); // "C:\" stays a root
    return std::string(head.substr(0, end));
}

std::string file_name_of(std::string_view path, char separator) {
    for (std::size_t i = path.size(); i-- > 0;)
        if (is_separator(path[i], separator))
            return std::string(path.substr(i + 1));
    return std::string(path);
}

std::optional<std::string> project_order_of(std::string_view folder_name) {
    // The comparison is <= so that at least one character is left for the order.
    // "$001$064.EP_Model_1" has 19 characters, 18 of them fixed, which leaves "1".
    if (folder_name.size() <= project_folder_head.size() + project_folder_tail.size() ||
        !folder_name.starts_with(project_folder_head) ||
        !folder_name.ends_with(project_folder_tail))
        return std::nullopt;
    const std::string_view order = folder_name.substr(
        project_folder_head.size(),
        folder_name.size() - project_folder_head.size() - project_folder_tail.size());
    if (order.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::string(order);
}

std::optional<std::string> project_order_of_file(std::string_view file_path, char separator) {
    const std::string analysis_folder = parent_path(file_path, separator);
    // A bare file name has no parent, so there is no project folder to climb to.
    if (analysis_folder.empty())
        return std::nullopt;
    return project_order_of(file_name_of(parent_path(analysis_folder, separator), separator));
}

std::optional<GraphFilePlace> graph_file_place(std::string_view grf_path, char separator) {
    const std::optional<AnalysisType> type = analysis_type_of_file(grf_path, separator);
    const std::optional<std::string> order = project_order_of_file(grf_path, separator);
    if (!type || !order)
        return std::nullopt;
    const std::string folder = parent_path(grf_path, separator);
    const std::string project = parent_path(folder, separator);
    GraphFilePlace place{parent_path(project, separator), *order, *type,
                         file_name_of(folder, separator), file_name_of(grf_path, separator)};
    // Rebuilding the path proves that the parts lead back to the same text.
    // "/t//$001$064.EP_Model_1/NL_0001/..." gives the base "/t", and joining puts back one slash
    // instead of two, so it is refused. An empty base is allowed, since join_path then returns the
    // project folder's name alone.
    if (place.folder_name.empty() ||
        join_path(join_path(project_folder(place.base, place.project_order, separator),
                            place.folder_name, separator),
                  place.grf_name, separator) != grf_path)
        return std::nullopt;
    return place;
}

std::string project_folder(std::string_view base, std::string_view project_order, char separator) {
    std::string name(project_folder_head);
    name += project_order;
    name += project_folder_tail;
    return join_path(base, name, separator);
}

std::string an_file_name(std::string_view analysis_id) {
    std::string name = std::string(file_stem) + ".AN";
    name += analysis_id;
    return name;
}

std::string info_folder(std::string_view base, std::string_view project_order, char separator) {
    return join_path(project_folder(base, project_order, separator), info_folder_name, separator);
}

std::string an_file_path(std::string_view base, std::string_view project_order,
                         std::string_view analysis_id, char separator) {
    return join_path(info_folder(base, project_order, separator), an_file_name(analysis_id),
                     separator);
}

std::string log_file_path(std::string_view analysis_folder, char separator) {
    return join_path(analysis_folder, std::string(file_stem) + ".LOG", separator);
}

std::string sm_log_file_path(std::string_view project_folder, char separator) {
    return join_path(project_folder, std::string(file_stem) + ".sm_log", separator);
}

// Cuts off the first 11 bytes without checking what they are, so the caller must pass an AN file
// name.
std::string an_analysis_id(std::string_view an_name) {
    const std::size_t head = file_stem.size() + std::string_view(".AN").size();
    // substr throws when its start lies past the end; the clamp gives a shorter name an empty id
    // instead.
    return std::string(an_name.substr(std::min(head, an_name.size())));
}

bool is_grf_name(std::string_view name) {
    return name.size() >= grf_marker.size() &&
           ascii_upper(name.substr(0, grf_marker.size())) == grf_marker;
}

// A name without the marker comes back whole, in upper case, so the result is an id only for names
// that pass is_grf_name.
std::string grf_analysis_id(std::string_view grf_name) {
    std::string id = ascii_upper(grf_name);
    // The search resumes where the marker was erased, because the text after it has moved there.
    // Each pass shortens the text, so the loop ends.
    for (std::size_t at = id.find(grf_marker); at != std::string::npos;
         at = id.find(grf_marker, at))
        id.erase(at, grf_marker.size());
    return id;
}

std::optional<AnalysisType> analysis_type_of_file(std::string_view grf_path, char separator) {
    const std::string name = file_name_of(grf_path, separator);
    if (!is_grf_name(name))
        return std::nullopt;
    const std::string id = grf_analysis_id(name);
    // The id is empty when the name is the marker alone, and front() must not be called on an
    // empty string.
    for (const TypeRow& row : type_rows)
        if (!id.empty() && row.digit == id.front())
            return row.type;
    return std::nullopt;
}

// Cuts only between characters: the first 2 of "aéb" are 3 bytes, because é takes two. Text with
// fewer characters is returned whole.
std::string first_characters(std::string_view utf8, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < utf8.size() && seen < count; ++seen) {
        ++end;
        // Continuation bytes (10xxxxxx) belong to the character before them.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(utf8.substr(0, end));
}

// Counts the bytes that start a character, so "é1" has 3 bytes but 2 characters.
std::size_t character_count(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// An entry shorter than four characters is returned as it is.
std::string version_from_entry(std::string_view entry) {
    return first_characters(entry, 4);
}

std::string registry_key_for_version(std::string_view version) {
    std::string key = "Software\\SCIA\\Esa\\";
    key += version;
    key += "\\Admin\\Dir";
    return key;
}

std::optional<std::string> base_path_from_registry(const RegistryRead& read) {
    // The text field holds the stored value on success and the system's description on failure.
    // The failure case leaves the switch to reach the throw, which also ends the function for any
    // outcome without a case.
    switch (read.outcome) {
    case RegistryRead::Outcome::value:
        return read.text;
    case RegistryRead::Outcome::not_found:
        return std::nullopt;
    case RegistryRead::Outcome::failure:
        break;
    }
    throw Error(read.text);
}

} // namespace convdiag
