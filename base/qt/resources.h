#pragma once

#include <QString>

namespace convdiag {

/// Returns the absolute path of an asset given by its relative path with forward slashes
/// ("assets/log_explanation.gif"). The assets are embedded in the program, so the base is
/// the resource root ":/".
QString resource_path(const QString& relative_path);

/// Moves the base that resource_path() resolves against (tests use a folder without the
/// assets to see the program cope with missing ones).
void set_resource_root(const QString& root);

} // namespace convdiag
