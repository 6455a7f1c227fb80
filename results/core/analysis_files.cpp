/*
 * Locates the folder, logs and graph data files of one chosen analysis by building paths as text
 * and testing them, and looks up the name its AN file gives. The look-up goes folder, logs, graph
 * files, and writes into one AnalysisFiles; a failing step throws, and the single catch turns the
 * exception into the error text while keeping what was set before. The name look-up is separate:
 * it goes from the graph file's id to the AN file in the Info folder, and answers any failure with
 * an empty string.
 */
#include "results/core/analysis_files.h"

#include "base/core/error.h"
#include "results/core/an_file.h"
#include "results/core/folder_listing.h"
#include "results/core/result_tree.h"
#include "results/core/texts.h"

#include <algorithm>
#include <tuple>

namespace convdiag {
std::vector<std::string> grf_names_in(const std::string& folder) {
    std::vector<std::string> names;
    // The range-for keeps the returned listing alive for the whole loop, so its strings can be
    // moved out rather than copied.
    for (std::string& name : folder_entry_names(folder))
        if (is_grf_name(name))
            names.push_back(std::move(name));
    // std::string compares bytes as unsigned, and UTF-8 byte order is code point order.
    std::sort(names.begin(), names.end());
    return names;
}

AnalysisFiles locate_analysis_files(std::string_view base, std::string_view project_order,
                                    std::string_view analysis_name, char separator, LogFiles logs) {
    AnalysisFiles found;
    try {
        // With an empty name join_path would return the project folder plus a separator, which may
        // well exist and would then pass for an analysis folder.
        if (analysis_name.empty())
            throw Error(std::string(texts::select_analysis_first));
        const std::string project = project_folder(base, project_order, separator);
        // emplace returns a reference to the string inside the optional, so the path is already
        // part of the result when the check below throws.
        const std::string& folder =
            found.folder.emplace(join_path(project, analysis_name, separator));
        if (!path_exists(folder))
            throw Error(std::string(texts::folder_not_found) + folder);

        const std::string log = log_file_path(folder, separator);
        // The project folder is taken as the analysis folder's parent, as the text stands.
        const std::string sm_log = sm_log_file_path(parent_path(folder, separator), separator);
        if (logs == LogFiles::extras) {
            // The data is the point: each log found is named, each missing one said.
            for (const auto& [path, missing, into] :
                 {std::tuple{&log, texts::log_not_found, &found.log_path},
                  std::tuple{&sm_log, texts::sm_log_not_found, &found.sm_log_path}}) {
                if (path_exists(*path))
                    *into = *path;
                else
                    found.missing_logs +=
                        (found.missing_logs.empty() ? "" : "\n") + std::string(missing) + *path;
            }
        } else {
            // Both logs are checked before either path is stored, so a missing sm_log leaves
            // log_path unset too.
            if (!path_exists(log))
                throw Error(std::string(texts::log_not_found) + log);
            if (!path_exists(sm_log))
                throw Error(std::string(texts::sm_log_not_found) + sm_log);
            found.log_path = log;
            found.sm_log_path = sm_log;
        }

        std::vector<std::string> names = grf_names_in(folder);
        if (names.empty())
            throw Error(std::string(texts::no_grf_files) + folder);
        found.grf_names = std::move(names);
    } catch (const std::exception& e) {
        found.error = e.what();
    }
    return found;
}

std::string scia_analysis_name(std::string_view analysis_folder, std::string_view grf_name,
                               char separator) {
    try {
        const std::string id = grf_analysis_id(grf_name);
        // A name that is just "$001$064.GRF" leaves an empty id, and an_file_name would then build
        // "$001$064.AN", which names no analysis.
        if (id.empty())
            return {};
        // For the analysis folder "/t/$001$064.EP_Model_1/NL_0001" this gives
        // "/t/$001$064.EP_Model_1/Info".
        const std::string info =
            join_path(parent_path(analysis_folder, separator), info_folder_name, separator);
        const std::string an = join_path(info, an_file_name(id), separator);
        if (!path_exists(an))
            return {};
        return an_analysis_name(read_utf16_lines(an)).value_or(std::string());
    } catch (...) {
        // The name only decorates the window and the graph titles; without it they show
        // "N/A" or an empty name, never an error.
        return {};
    }
}

std::string scia_analysis_name_of_file(std::string_view grf_path, char separator) {
    return scia_analysis_name(parent_path(grf_path, separator), file_name_of(grf_path, separator),
                              separator);
}

} // namespace convdiag
