#pragma once

#include "results/core/registry.h"

#include <QString>

#include <optional>
#include <string>

namespace convdiag {

/// Everything that talks to the user or the operating system outside the main window.
/// The program uses QtPlatform; tests inject a recording fake, so every handler runs
/// headless.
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
    /// A string value of a key under HKEY_CURRENT_USER.
    virtual RegistryRead read_registry(const std::string& subkey, const std::string& value_name) = 0;
    /// Opens a file with its associated application; nothing, or why it failed.
    virtual std::optional<std::string> open_file(const std::string& path) = 0;
};

} // namespace convdiag
