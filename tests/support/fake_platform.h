#pragma once

#include "base/qt/platform.h"

#include <QImage>
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace convdiag {

/// A platform that records every call and answers from a script, so handlers run
/// headless and tests can read exactly what the user would have been shown.
class FakePlatform final : public Platform {
  public:
    enum class Kind { information, warning, error, question, directory_picker, save_picker };

    /// One message box or dialog as the user would have seen it.
    struct Shown {
        Kind kind;
        QString title;
        QString text;
    };

    std::vector<Shown> shown;
    std::deque<bool> yes_no_answers;          ///< answers to questions, in order (No when empty)
    std::optional<QString> picked_directory;  ///< what the picker returns
    std::optional<SavePick> picked_save_file; ///< what the save picker returns
    RegistryRead registry_answer;             ///< what every registry read returns
    std::vector<std::string> registry_reads;  ///< "subkey|value" of every read
    std::optional<std::string> open_answer;   ///< failure description for open_file
    std::vector<std::string> opened;          ///< paths handed to open_file
    std::vector<QImage> copied_images;        ///< images put on the clipboard, in order
    std::vector<QString> copied_texts;        ///< texts put on the clipboard, in order

    /// The boxes of one kind that were shown.
    std::vector<Shown> of_kind(Kind kind) const;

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
    std::optional<std::string> open_file(const std::string& path) override;
};

} // namespace convdiag
