#pragma once

// A GRF file that grows while a figure window follows it, and what the window says it
// drew: shared by the following suite and the main window's request that opens such a
// window.

#include "graphs/qt/figure/curve_layer.h"
#include "graphs/qt/window/figure_window.h"
#include "tests/graphs/qt/window_fixture.h"
#include "tests/support/qt_unique_folder.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QWidget>

namespace convdiag::test {

inline const QByteArray grf_header = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";

/// The `u` and `fi` rows of steps `first` to `last`, each at the force `force(step)`.
inline QByteArray steps(
    int first, int last, double (*force)(int) = [](int s) { return 10.0 * s; }) {
    QByteArray out;
    for (int step = first; step <= last; ++step) {
        for (const char* par : {"u", "fi"}) {
            const int id = 2 * step - (par[0] == 'u' ? 1 : 0);
            out += QString("4000001;%1;%2;%2;1;%3;%4;%5;%6\r\n")
                       .arg(id)
                       .arg(step)
                       .arg(par)
                       .arg(force(step))
                       .arg(0.001 * step * (par[0] == 'u' ? 1 : 0.2))
                       .arg(par[0] == 'u' ? 100 + step : 200 + step)
                       .toUtf8();
        }
    }
    return out;
}

inline void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    QVERIFY(file.open(mode));
    QCOMPARE(file.write(bytes), bytes.size());
}

/// Returns the number of rows the status line says are drawn, or -1.
inline int rows_in_status(FigureWindow* window) {
    const QRegularExpressionMatch m =
        QRegularExpression("^(\\d+) rows? · read ").match(window->status());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline int points_drawn(FigureWindow* window) {
    int points = 0;
    for (const CurvePart& part : window->curves().parts())
        points += static_cast<int>(part->x.size());
    return points;
}

/// What every suite that follows a GRF file does around each case: before it, the file
/// is written anew with steps 1 to 4, in a folder of its own; after it, the figure
/// windows the case opened are closed.
class FollowSuite : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        path_ = dir_.file_path("$001$064.GRF4000001");
        write(path_, grf_header + steps(1, 4), QIODevice::WriteOnly | QIODevice::Truncate);
    }

    void cleanup() { close_figure_windows(); }

  protected:
    QtUniqueFolder dir_;
    QString path_;
};

} // namespace convdiag::test
