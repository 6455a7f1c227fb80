#pragma once

#include <optional>
#include <string>

namespace convdiag {

/// Hands a file to the application the operating system associates with it. Returns
/// nothing on success, or the description of why it could not be started. On Windows the
/// shell's open request returns at once; elsewhere the opener command ("open" on macOS,
/// "xdg-open" on other systems) is started without a shell and waited for.
[[nodiscard]] std::optional<std::string>
open_with_default_application(const std::string& path_utf8);

} // namespace convdiag
