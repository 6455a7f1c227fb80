#pragma once

#include "app/main_window.h"
#include "graphs/core/figure.h"
#include <QString>
#include <graphs/qt/figure/figure_plot.h>
