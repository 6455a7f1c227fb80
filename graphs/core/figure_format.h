#pragma once

#include <optional>
#include <string_view>

namespace convdiag {

/// The files a figure is written as: drawn (PNG, SVG, PDF) or its points as a table (CSV).
enum class FigureFormat { png, svg, pdf, csv };

/// Returns the ending of the file name that ends `path`, after its last dot and without
/// it, as written; empty when the name has no dot, or only one at its start (".png" is a
/// name, not an ending). Both '/' and '\' end a folder, so a Windows path reads the same
/// on every system.
std::string_view file_name_ending(std::string_view path);

/// Returns the format that the ending of `path` names ("png", "svg", "pdf" or "csv", in
/// any letter case), or nothing. The one rule for the command line's export and report
/// and for a figure window's Save.
std::optional<FigureFormat> figure_format_of(std::string_view path);

} // namespace convdiag
