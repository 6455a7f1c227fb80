#pragma once

#include "base/qt/platform.h"

#include <QPointer>
#include <QWidget>

namespace convdiag {

/// The real platform: Qt message boxes and pickers, the registry and the OS opener
/// (base/core, the one place that calls the operating system).
class QtPlatform final : public Platform {
  public:
    /// Boxes are modal to `parent` (the main window), once it is set.
    void set_parent(QWidget* parent) { parent_ = parent; }

    void show_information(const QString& title, const QString& text) override;
    void show_warning(const QString& title, const QString& text) override;
    void show_error(const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    std::optional<QString> pick_directory(const QString& title) override;
    std::optional<SavePick> pick_save_file(const QString& title, const QString& suggested,
                                           const QString& filters) override;
    RegistryRead read_registry(const std::string& subkey, const std::string& value_name) override;
    void copy_image(const QImage& image) override;
    void copy_text(const QString& text) override;
    [[nodiscard]] std::optional<std::string> open_file(const std::string& path) override;

  private:
    QPointer<QWidget> parent_;
};

} // namespace convdiag
