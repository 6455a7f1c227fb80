#pragma once

// The sample project of the overview window's suites (one analysis of each state) and how
// they read its rows and the graph windows it opens.

#include "graphs/qt/window/figure_window.h"
#include "project/qt/overview_model.h"
#include "project/qt/overview_window.h"
#include "tests/project/core/project_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QList>
#include <QString>

#include <string>
#include <string_view>

namespace convdiag::test {

/// A table with every column of both graphs: each "PAR;PERCENT_FORCE;VALUE;STEP" row gets
/// its ITER, ID and NODE.
inline std::string graph_table(std::string_view rows) {
    std::string out = "PAR;PERCENT_FORCE;VALUE;STEP;ITER;ID;NODE\n";
    int id = 0;
    std::size_t start = 0;
    while (start < rows.size()) {
        const std::size_t end = rows.find('\n', start);
        out += std::string(rows.substr(start, end - start)) + ";1;" + std::to_string(++id) + ";7\n";
        start = end + 1;
    }
    return out;
}

/// The sample project: one analysis of each state.
struct Sample {
    TempTree tree;
    std::string growing;
    Sample() {
        growing = add_analysis(tree, "4000001", "STAB_IS_0001", "STAB 1",
                               grf_table("u;50;0.01;1\nu;60;0.02;2\n"));
        add_analysis(tree, "4000002", "STAB_IS_0002", "STAB 2",
                     graph_table("u;80;0.01;1\nu;90;0.02;2\nu;85;0.03;3\n"));
        add_analysis(tree, "1000001", "NL_0001", "NL 1", graph_table("u;100;0.01;1\nfi;100;1;1\n"));
        tree.an_file("$001$064.AN6000001", "x\nGLOB_IMP_0001\n\nx\nIMP 1\n");
    }
};

inline QString cell(const ProjectOverviewWindow& w, int model_row, int column) {
    return w.model()->index(model_row, column).data().toString();
}

/// The model row whose analysis has this name, or -1.
inline int row_named(const ProjectOverviewWindow& w, const QString& name) {
    for (int r = 0; r < w.model()->rowCount(); ++r)
        if (cell(w, r, OverviewModel::name) == name)
            return r;
    return -1;
}

inline QList<FigureWindow*> figure_windows() {
    QList<FigureWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* figure = qobject_cast<FigureWindow*>(w); figure && !figure->isHidden())
            found << figure;
    return found;
}

/// Turns "Follow" off as the next refresh lands: no refresh is in flight then, and with
/// the polls stopped none starts after it. (Turned off at any other moment, a refresh
/// started before may still land, as late as the machine runs it.)
inline void stop_following_at_a_refresh(ProjectOverviewWindow& w) {
    QObject::connect(
        &w, &ProjectOverviewWindow::refreshed, w.follow_toggle(),
        [&w] { w.follow_toggle()->setChecked(false); }, Qt::SingleShotConnection);
}

inline void close_figures() {
    for (FigureWindow* f : figure_windows())
        delete f;
}

} // namespace convdiag::test
