#pragma once
#include "graphs/core/figure.h"
#include "graphs/qt/figure/figure_plot.h"
