#pragma once

#include <QString>

namespace convdiag {

class MainWindow;

/// Writes the base TEMP path of the version in the version entry into the base entry:
/// the registry value as stored, or, when the registry has none, a folder the user picks
/// (empty when declined or cancelled). Returns what it wrote; on any other registry
/// failure it shows the error, leaves the entry as it was and returns an empty text.
QString get_registry_path(MainWindow& window);

} // namespace convdiag
