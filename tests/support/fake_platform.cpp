/*
 * Stands in for the real dialogs, registry, clipboard and file opener: calls are logged in order
 * and answered at once from values the test sets beforehand. Yes/no answers are used up one by
 * one, while the other answers stay the same for repeated calls.
 */
#include "tests/support/fake_platform.h"

namespace convdiag {

// Returns copies in the order shown, so the result stays valid when more boxes are recorded later.
std::vector<FakePlatform::Shown> FakePlatform::of_kind(Kind kind) const {
    std::vector<Shown> result;
    for (const Shown& s : shown)
        if (s.kind == kind)
            result.push_back(s);
    return result;
}

void FakePlatform::show_information(const QString& title, const QString& text) {
    shown.push_back({Kind::information, title, text});
}

void FakePlatform::show_warning(const QString& title, const QString& text) {
    shown.push_back({Kind::warning, title, text});
}

void FakePlatform::show_error(const QString& title, const QString& text) {
    shown.push_back({Kind::error, title, text});
}

bool FakePlatform::ask_yes_no(const QString& title, const QString& text) {
    shown.push_back({Kind::question, title, text});
    // An unscripted question is answered No; it has been recorded by then, so a test can still
    // find it.
    if (yes_no_answers.empty())
        return false;
    const bool answer = yes_no_answers.front();
    yes_no_answers.pop_front();
    return answer;
}

std::optional<QString> FakePlatform::pick_directory(const QString& title) {
    shown.push_back({Kind::directory_picker, title, {}});
    return picked_directory;
}

std::optional<SavePick> FakePlatform::pick_save_file(const QString& title, const QString& suggested,
                                                     const QString&) {
    // The suggested name is kept in the `text` field; the filters are not recorded.
    shown.push_back({Kind::save_picker, title, suggested});
    return picked_save_file;
}

RegistryRead FakePlatform::read_registry(const std::string& subkey, const std::string& value_name) {
    registry_reads.push_back(subkey + "|" + value_name);
    return registry_answer;
}

void FakePlatform::copy_image(const QImage& image) {
    copied_images.push_back(image);
}

void FakePlatform::copy_text(const QString& text) {
    copied_texts.push_back(text);
}

std::optional<std::string> FakePlatform::open_file(const std::string& path) {
    opened.push_back(path);
    // An empty optional means the file was opened; a text is the reason it failed.
    return open_answer;
}

} // namespace convdiag
