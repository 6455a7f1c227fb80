#include "app/main_window.h"
#include "app/startup.h"
#include "base/qt/qt_platform.h"

#include <QApplication>

#ifndef _WIN32
#include <csignal>
#endif

int main(int argc, char* argv[]) {
#ifndef _WIN32
    // The analysis scan traces to standard output; when that is a pipe whose reader has
    // gone, a write must fail quietly instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QApplication app(argc, argv);
    convdiag::QtPlatform platform;
    std::unique_ptr<convdiag::MainWindow> window = convdiag::start_up(platform);
    platform.set_parent(window.get());

    // Figure and explanation windows are independent top-level windows; closing the main
    // window still ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(window.get(), &convdiag::MainWindow::closed, &app, &QApplication::quit);

    window->show();
    return QApplication::exec();
}
