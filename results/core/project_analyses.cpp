#include "results/core/project_analyses.h"

#include "base/core/error.h"
#include "results/core/an_file.h"
#include "results/core/analysis_files.h"
#include "results/core/folder_listing.h"
#include "results/core/texts.h"

#include <algorithm>
#include <exception>

namespace convdiag {
namespace {

/// Finds the files of an analysis whose AN file named its folder; keeps the first failure.
void locate(ProjectAnalysis& analysis, std::string_view base, std::string_view project_order,
            char separator) {
    const AnalysisFiles files =
        locate_analysis_files(base, project_order, analysis.folder_name, separator);
    if (files.folder)
        analysis.folder = *files.folder;
    if (files.log_path)
        analysis.log_path = *files.log_path;
    if (files.error) {
        analysis.error = *files.error;
        return;
    }
    const std::string id = an_analysis_id(file_name_of(analysis.an_path, separator));
    const std::optional<std::string> grf = grf_of_analysis(files.grf_names, id);
    if (!grf) {
        analysis.error = "No GRF file of analysis " + id + " in: " + analysis.folder;
        return;
    }
    analysis.grf_path = join_path(analysis.folder, *grf, separator);
    analysis.name = scia_analysis_name(analysis.folder, *grf, separator);
}

} // namespace

void check_info_folder(const std::string& info) {
    if (!path_exists(info))
        throw Error(std::string(texts::info_folder_not_found) + info);
}

bool is_an_name_of_type(std::string_view name, AnalysisType type) {
    // Case counts: SCIA Engineer writes the prefix in upper case, and only that.
    return name.starts_with(an_prefix(type)) && character_count(name) == an_name_length;
}

std::vector<std::string> an_files_of_type(const std::string& info, AnalysisType type,
                                          char separator) {
    std::vector<std::string> paths;
    for (const std::string& name : folder_entry_names(info))
        if (is_an_name_of_type(name, type))
            paths.push_back(join_path(info, name, separator));
    return paths;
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

std::optional<std::string> grf_of_analysis(const std::vector<std::string>& grf_names,
                                           std::string_view analysis_id) {
    for (const std::string& name : grf_names)
        if (grf_analysis_id(name) == analysis_id)
            return name;
    if (grf_names.size() == 1)
        return grf_names.front();
    return std::nullopt;
}

std::vector<ProjectAnalysis> list_project_analyses(std::string_view base,
                                                   std::string_view project_order,
                                                   std::span<const AnalysisType> types,
                                                   char separator) {
    const std::string info = info_folder(base, project_order, separator);
    check_info_folder(info);

    std::vector<ProjectAnalysis> analyses;
    for (const AnalysisType type : types) {
        std::vector<std::string> an_paths = an_files_of_type(info, type, separator);
        std::sort(an_paths.begin(), an_paths.end());
        for (std::string& an_path : an_paths) {
            ProjectAnalysis& analysis = analyses.emplace_back();
            analysis.type = type;
            analysis.an_path = std::move(an_path);
            try {
                const std::optional<std::string> folder = read_an_folder_name(analysis.an_path);
                if (!folder) {
                    analysis.error = no_folder_line_text(analysis.an_path);
                    continue;
                }
                analysis.folder_name = *folder;
            } catch (const std::exception& e) {
                analysis.error = e.what();
                continue;
            }
            locate(analysis, base, project_order, separator);
        }
    }
    return analyses;
}

} // namespace convdiag
