#include "project/qt/run_end_notifier.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

namespace convdiag {

DesktopNotifier::DesktopNotifier(QWidget* window) : window_(window) {}

bool DesktopNotifier::tray_shows_messages() {
    return QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

void DesktopNotifier::notify(const QString& title, const QString& message) {
    if (!tray_shows_messages()) {
        if (window_)
            QApplication::alert(window_);
        return;
    }
    if (!tray_) {
        // A tray icon without an icon is refused ("No Icon set"); the program's own comes
        // first, else the style's information sign.
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull() && window_)
            icon = window_->windowIcon();
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        tray_ = new QSystemTrayIcon(icon, window_);
        tray_->setToolTip(title);
        // A click on the notice brings the overview forward.
        if (window_)
            QObject::connect(tray_, &QSystemTrayIcon::messageClicked, window_, [w = window_] {
                w->show();
                w->raise();
                w->activateWindow();
            });
        tray_->show();
    }
    tray_->showMessage(title, message, QSystemTrayIcon::Information);
}

} // namespace convdiag
