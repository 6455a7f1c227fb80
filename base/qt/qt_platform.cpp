/*
 * Forwards the Platform calls to Qt's modal dialogs and clipboard, or to the base/core functions
 * for the registry and the opener. The message boxes and pickers share parent_, a QPointer that
 * turns null once its widget is destroyed; they then open without a parent instead of using a
 * dangling pointer.
 */
#include "base/qt/qt_platform.h"

#include "base/core/opener.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace convdiag {

void QtPlatform::show_information(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

void QtPlatform::show_warning(const QString& title, const QString& text) {
    QMessageBox::warning(parent_, title, text);
}

void QtPlatform::show_error(const QString& title, const QString& text) {
    QMessageBox::critical(parent_, title, text);
}

bool QtPlatform::ask_yes_no(const QString& title, const QString& text) {
    // Anything but Yes gives false: with these two buttons, Escape counts as No.
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<QString> QtPlatform::pick_directory(const QString& title) {
    const QString dir = QFileDialog::getExistingDirectory(parent_, title);
    // Qt reports a cancelled picker as a null string, which isEmpty() catches, so a caller gets
    // nullopt and never an empty path.
    if (dir.isEmpty())
        return std::nullopt;
    // The base path is joined with native separators; keep one kind in the entry.
    return QDir::toNativeSeparators(dir);
}

std::optional<SavePick> QtPlatform::pick_save_file(const QString& title, const QString& suggested,
                                                   const QString& filters) {
    // The active window owns the picker: a figure window, not the main window behind it.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : parent_.data();
    SavePick pick;
    // Qt writes the chosen filter through the last argument; it goes in empty, so it preselects no
    // filter.
    pick.path = QFileDialog::getSaveFileName(owner, title, suggested, filters, &pick.filter);
    if (pick.path.isEmpty())
        return std::nullopt;
    return pick;
}

RegistryRead QtPlatform::read_registry(const std::string& subkey, const std::string& value_name) {
    return read_current_user_string(subkey, value_name);
}

void QtPlatform::copy_image(const QImage& image) {
    // The clipboard belongs to the application object, so a QApplication must exist by now.
    QApplication::clipboard()->setImage(image);
}

void QtPlatform::copy_text(const QString& text) {
    QApplication::clipboard()->setText(text);
}

std::optional<std::string> QtPlatform::open_file(const std::string& path) {
    return open_with_default_application(path);
}

} // namespace convdiag
