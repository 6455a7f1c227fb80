#pragma once

#include "graphs/core/graph_request.h"

#include <string>
#include <string_view>

namespace convdiag {

/// Returns what a requested figure shows, in a few words that tell its window from the
/// others on a taskbar: the analysis's name, the graph and the entity, as in
/// "NC 101 - Graph #A (u)". An analysis without a name is named by its file's name.
std::string figure_name(const GraphRequest& request);

/// Returns what a comparison of a project's analyses shows, in the same words: "Comparison,
/// project 1 - Graph #A (u)".
std::string comparison_figure_name(std::string_view project_order, std::string_view entity);

/// Returns `words` followed by `ending` (such as ".png") as a file name that Windows
/// accepts and that reads like the words: '#' and '"' are dropped, the other characters
/// Windows forbids (<>:/\|?*) become '_', control characters become spaces, runs of spaces
/// become one, leading dots and spaces and trailing dots and spaces go, a reserved device
/// name (CON, NUL, COM1, ...) gets a '_' after it, and the name is cut to 255 UTF-16 code
/// units at a character's end. Words with nothing left give "figure".
std::string windows_file_name(std::string_view words, std::string_view ending);

} // namespace convdiag
