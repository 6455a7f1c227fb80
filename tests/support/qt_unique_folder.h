#pragma once

// UniqueFolder for the Qt suites: the same folder, its paths as QString.

#include "tests/support/unique_folder.h"

#include <QDir>
#include <QString>

#include <string_view>

namespace convdiag::test {

/// A fresh, empty folder of its own (see UniqueFolder), removed with the object.
class QtUniqueFolder {
  public:
    explicit QtUniqueFolder(std::string_view prefix = "convdiag-") : folder_(prefix) {}

    /// The folder's path.
    QString path() const { return QString::fromStdString(folder_.text()); }

    /// The path of `name` (with '/' between parts) in the folder. Makes nothing.
    QString file_path(const QString& name) const { return QDir(path()).filePath(name); }

  private:
    UniqueFolder folder_;
};

} // namespace convdiag::test
