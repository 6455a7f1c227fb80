#pragma once

#include <QtCore/QString>
#include <QtGui>
#include <QtWidgets/qwidget.h>
#include <qcustomplot.h>
#include <queue>
#include <string>
