/*
 * Gathers the analysis folder names of one analysis type and reports each step to the trace sink
 * as it goes. The type text is checked before any folder is touched, then the Info folder, and
 * then the AN files are read one by one. An exception ends the loop at that file, becomes the
 * scan's error and is traced last, while the names gathered before it stay in the result.
 */
#include "results/core/analysis_scan.h"

#include "base/core/error.h"
#include "base/core/texts.h"
#include "base/core/utf16.h"
#include "results/core/project_analyses.h"
#include "results/core/result_tree.h"
#include "results/core/texts.h"

namespace convdiag {
namespace {

// Copies the first piece because a string_view cannot be appended to.
std::string text(std::string_view a, std::string_view b) {
    std::string joined(a);
    joined += b;
    return joined;
}

} // namespace

std::string quoted_list(const std::vector<std::string>& names) {
    std::string list = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += ", ";
        list += '\'';
        list += names[i];
        list += '\'';
    }
    list += ']';
    return list;
}

AnalysisScan scan_analyses(const AnalysisScanInputs& inputs, const TraceSink& trace,
                           char separator) {
    AnalysisScan scan;
    try {
        const std::string type_text(trim(inputs.analysis_type_text));
        trace(text(texts::trace_version, version_from_entry(inputs.version_entry)));
        trace(text(texts::trace_project, inputs.project_order));
        trace(text(texts::trace_base_path, inputs.base_path));
        trace(text(texts::trace_analysis_type, type_text));

        const std::optional<AnalysisType> type = analysis_type_from_text(type_text);
        if (!type)
            throw Error(text(texts::unsupported_analysis_type, type_text));

        const std::string info = info_folder(inputs.base_path, inputs.project_order, separator);
        trace(text(texts::trace_info_folder, info));
        check_info_folder(info);

        // Created only after the type and folder checks, so a caller can tell a scan that never
        // began (no list) from one that found nothing (an empty list). A listing that fails in the
        // loop header below already leaves the empty list.
        std::vector<std::string>& values = scan.values.emplace();
        for (const std::string& name :
             project_an_names(info, std::span(&*type, 1), ListingOrder::as_listed)) {
            const std::string path = join_path(info, name, separator);
            trace(text(texts::trace_reading_file, path));
            // A folder with a matching name is read like a file and fails, naming itself.
            const std::optional<std::string> folder = read_an_folder_name(path);
            if (folder) {
                values.push_back(*folder);
                trace(text(texts::trace_added, *folder));
            } else {
                trace(no_folder_line_text(path));
            }
        }
        trace(text(texts::trace_final_values, quoted_list(values)));
    } catch (const std::exception& e) {
        scan.error = e.what();
        // An exception from the sink inside the try is handled as a scan failure and lands here;
        // one thrown by this call leaves the function.
        trace(text(texts::trace_error, *scan.error));
    }
    return scan;
}

} // namespace convdiag
