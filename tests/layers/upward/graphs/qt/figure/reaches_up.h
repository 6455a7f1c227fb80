#pragma once
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/window/figure_window.h"
#include <graphs/qt/window/follow.h>
