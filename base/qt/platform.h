#pragma once

#include "base/core/registry.h"
#include "base/core/texts.h"

#include <QString>

class QImage;

#include <optional>
#include <string>
#include <string_view>

namespace convdiag {

/// What a save picker returned: the path as typed and the file type chosen beside it.
struct SavePick {
    QString path;
    QString filter;
};

/// The seam: every box, dialog and operating-system call of the Qt layers goes through
/// here. The program uses QtPlatform; tests inject a recording fake, so every handler and
/// window runs headless.
class Platform {
  public:
    virtual ~Platform() = default;

    /// A modal information box with one button.
    virtual void show_information(const QString& title, const QString& text) = 0;
    /// A modal warning box with one button.
    virtual void show_warning(const QString& title, const QString& text) = 0;
    /// A modal error box with one button.
    virtual void show_error(const QString& title, const QString& text) = 0;
    /// A modal yes/no question; true for Yes.
    virtual bool ask_yes_no(const QString& title, const QString& text) = 0;
    /// A directory picker; the chosen directory, or nothing when cancelled.
    virtual std::optional<QString> pick_directory(const QString& title) = 0;
    /// A save-file picker starting at `suggested`, offering `filters` (";;" between them);
    /// the path and filter chosen, or nothing when cancelled.
    virtual std::optional<SavePick> pick_save_file(const QString& title, const QString& suggested,
                                                   const QString& filters) = 0;
    /// A string value of a key under HKEY_CURRENT_USER.
    virtual RegistryRead read_registry(const std::string& subkey,
                                       const std::string& value_name) = 0;
    /// Puts an image on the system's clipboard, in place of what it held.
    virtual void copy_image(const QImage& image) = 0;
    /// Puts a text on the system's clipboard, in place of what it held.
    virtual void copy_text(const QString& text) = 0;
    /// Opens a file with its associated application; nothing, or why it failed.
    [[nodiscard]] virtual std::optional<std::string> open_file(const std::string& path) = 0;
};

/// The one error box of the program: texts::error_title over `prefix` and the failure's
/// description (an Error's what(): file, line, column, what was expected).
void show_error_box(Platform& platform, std::string_view description,
                    std::string_view prefix = texts::error_prefix);

} // namespace convdiag
