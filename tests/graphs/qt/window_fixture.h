#pragma once

// What the suites of figure windows share.

#include "graphs/qt/window/figure_window.h"

#include <QApplication>
#include <QWidget>

namespace convdiag::test {

/// Closes every figure window left open, so that each case starts without any.
inline void close_figure_windows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<FigureWindow*>(w))
            delete w;
}

} // namespace convdiag::test
