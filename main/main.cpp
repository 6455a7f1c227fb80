#include "app/main_window.h"
#include "app/startup.h"
#include "base/core/console.h"
#include "base/core/files.h"
#include "base/core/fs_text.h"
#include "base/qt/qt_messages.h"
#include "base/qt/qt_platform.h"
#include "base/qt/qt_text.h"
#include "cli/command_line.h"
#include "cli/command_line_run.h"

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
    // A file being written when Ctrl+C or a kill ends the program must not stay behind
    // under its temporary name.
    convdiag::install_interrupt_cleanup();
    // Qt notes a missing XDG_RUNTIME_DIR (a session without one, such as a build server
    // or ssh) and carries on; the user of a command should see only convdiag's own words.
    convdiag::drop_qt_runtime_dir_note();
    convdiag::CommandLine line;
    try {
        line = convdiag::parse_command_line(
            convdiag::program_arguments(argc, argv), [](const std::string& path) {
                return convdiag::path_status(path).kind == convdiag::PathStatus::Kind::file;
            });
    } catch (const convdiag::UsageError& e) {
        return convdiag::report_usage_error(e);
    }
    if (line.kind != convdiag::CommandLine::Kind::window)
        return convdiag::run_command(line, argc, argv);

    QApplication app(argc, argv);
    convdiag::QtPlatform platform;
    std::unique_ptr<convdiag::MainWindow> window =
        convdiag::start_up(platform, convdiag::from_utf8(line.open_path));
    platform.set_parent(window.get());

    // Figure and explanation windows are independent top-level windows; closing the main
    // window still ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(window.get(), &convdiag::MainWindow::closed, &app, &QApplication::quit);

    convdiag::fit_to_screen(*window);
    window->show();
    return QApplication::exec();
}
