/*
 * Lists the AN files of a project's Info folder and follows one of them to the files of its
 * analysis. project_an_names filters the listing by type; locate_project_analysis takes one such
 * name, reads the AN file for the folder and the name, lets locate_analysis_files search that
 * folder, and has grf_of_analysis pick the graph file. Failures on that path are thrown and caught
 * in one place, so the fields filled earlier survive beside the error.
 */
#include "results/core/project_analyses.h"

#include "base/core/error.h"
#include "base/core/files.h"
#include "results/core/an_file.h"
#include "results/core/analysis_files.h"
#include "results/core/folder_listing.h"
#include "results/core/texts.h"

#include <algorithm>
#include <exception>

namespace convdiag {

void check_info_folder(const std::string& info) {
    if (!path_exists(info))
        throw Error(std::string(texts::info_folder_not_found) + info);
}

// The prefix already holds the first character of the id, so the length test asks for six more:
// "$001$064.AN4" is 12 characters and "$001$064.AN4000001" is 18.
bool is_an_name_of_type(std::string_view name, AnalysisType type) {
    // Case counts: SCIA Engineer writes the prefix in upper case, and only that.
    return name.starts_with(an_prefix(type)) && character_count(name) == an_name_length;
}

std::optional<std::string> read_an_folder_name(const std::string& an_path) {
    return an_folder_name(read_utf16_lines(an_path));
}

std::string no_folder_line_text(std::string_view an_path) {
    std::string text(texts::trace_no_second_line_before_path);
    text += an_path;
    text += texts::trace_no_second_line_after_path;
    return text;
}

std::optional<std::string>
grf_of_analysis(const std::vector<std::string>& grf_names, std::string_view analysis_id,
                const std::function<bool(std::string_view id)>& is_analysis_id) {
    for (const std::string& name : grf_names)
        if (grf_analysis_id(name) == analysis_id)
            return name;
    // A sole file with a foreign id is accepted only when no other analysis owns that id. Looking
    // for 4000001 in a folder that holds just "$001$064.GRF4000002", the file is refused if
    // 4000002 has an AN file and taken if it has none.
    if (grf_names.size() == 1 && !is_analysis_id(grf_analysis_id(grf_names.front())))
        return grf_names.front();
    return std::nullopt;
}

std::vector<std::string> project_an_names(const std::string& info,
                                          std::span<const AnalysisType> types, ListingOrder order) {
    // Checked before listing, so that a missing folder gets its own message instead of the
    // listing's failure.
    check_info_folder(info);
    std::vector<std::string> names = folder_entry_names(info);
    // Windows lists NTFS folders by name; sorting makes every system list them so.
    if (order == ListingOrder::by_name)
        std::sort(names.begin(), names.end());
    std::vector<std::string> taken;
    // Types form the outer loop, so the names are grouped by type and their order holds only
    // within a group. A type given twice yields its files twice.
    for (const AnalysisType type : types)
        for (const std::string& name : names)
            if (is_an_name_of_type(name, type))
                taken.push_back(name);
    return taken;
}

ProjectAnalysis locate_project_analysis(std::string_view base, std::string_view project_order,
                                        std::string_view an_name, char separator) {
    ProjectAnalysis analysis;
    analysis.id = an_analysis_id(an_name);
    // The type digits differ, so at most one type matches; a name that matches none keeps the
    // member's default type.
    for (const AnalysisType type : all_analysis_types)
        if (is_an_name_of_type(an_name, type))
            analysis.type = type;
    analysis.an_path = an_file_path(base, project_order, analysis.id, separator);
    try {
        const std::vector<std::string> lines = read_utf16_lines(analysis.an_path);
        // Stored before the folder line is checked, so an analysis without a folder line still
        // shows its name.
        analysis.name = an_analysis_name(lines).value_or(std::string());
        const std::optional<std::string> folder = an_folder_name(lines);
        if (!folder)
            throw Error(no_folder_line_text(analysis.an_path));
        analysis.folder_name = *folder;

        const AnalysisFiles files = locate_analysis_files(base, project_order, analysis.folder_name,
                                                          separator, LogFiles::extras);
        if (files.folder)
            analysis.folder = *files.folder;
        if (files.log_path)
            analysis.log_path = *files.log_path;
        analysis.missing_logs = files.missing_logs;
        // The error arrives as text, not as an exception. It is rethrown only after the folder and
        // log paths are copied, so they stay visible beside it.
        if (files.error)
            throw Error(*files.error);
        // Another analysis's file is one whose id has an AN file of its own.
        const std::optional<std::string> grf =
            grf_of_analysis(files.grf_names, analysis.id, [&](std::string_view id) {
                // Any status other than missing counts as an AN file being there. path_exists
                // would treat an unreachable path as missing, and another analysis's file could
                // then be accepted.
                return !id.empty() && id != analysis.id &&
                       path_status(an_file_path(base, project_order, id, separator)).kind !=
                           PathStatus::Kind::missing;
            });
        if (!grf)
            throw Error("No GRF file of analysis " + analysis.id + " in: " + analysis.folder);
        analysis.grf_path = join_path(analysis.folder, *grf, separator);
    } catch (const std::exception& e) {
        analysis.error = e.what();
    }
    return analysis;
}

} // namespace convdiag
