// The yardstick for convdiag.exe's start: the least a static Qt Widgets program does
// before its first window shows (Qt's start-up, the platform plugin, fonts, one window).
// bench/windows_start_bench.sh starts both side by side.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel window("A bare Qt Widgets window");
    window.setWindowTitle("Bare Qt window");
    window.resize(400, 200);
    window.show();
    return QApplication::exec();
}
