#pragma once

#include "base/core/fs_text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// The texts the analysis scan reads, as they stand in the main window.
struct AnalysisScanInputs {
    std::string version_entry;      ///< the whole entry; only its first four characters are traced
    std::string project_order;      ///< as typed
    std::string base_path;          ///< as typed
    std::string analysis_type_text; ///< the shown analysis type, before trimming
};

/// What a scan found. A scan that failed before it started gathering leaves `values`
/// empty (the caller's working list stays as it was); one that failed while reading keeps
/// the names gathered up to the failure.
struct AnalysisScan {
    std::optional<std::vector<std::string>> values; ///< analysis folder names, in listing order
    std::optional<std::string> error;               ///< the failure's description
};

/// Receives each trace line the moment it is produced.
using TraceSink = std::function<void(const std::string& line)>;

/// Scans the project's Info folder for the AN files of the chosen analysis type and returns
/// the analysis folder names they hold, in the order the folder listing gives them, repeats
/// kept. Every step is reported to `trace` as it happens, the failure too ("Error: " + its
/// description). Throws only what `trace` throws.
[[nodiscard]] AnalysisScan scan_analyses(const AnalysisScanInputs& inputs, const TraceSink& trace,
                                         char separator = native_separator);

/// Returns the names written as a list in single quotes: ['a', 'b'], or [] when empty.
std::string quoted_list(const std::vector<std::string>& names);

} // namespace convdiag
