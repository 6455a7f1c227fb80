/*
 * Keeps the base folder in one function-local static, so set_resource_root() changes paths
 * resolved later, not those already returned.
 */
#include "base/qt/resources.h"

#include <QDir>

namespace convdiag {
namespace {

QString& resource_root() {
    static QString root = QStringLiteral(":/");
    return root;
}

} // namespace

QString resource_path(const QString& relative_path) {
    return QDir(resource_root()).filePath(relative_path);
}

void set_resource_root(const QString& root) {
    resource_root() = root;
}

} // namespace convdiag
