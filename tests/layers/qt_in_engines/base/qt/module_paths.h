#pragma once

#include <QtCore/QString>
#include <qcustomplot.h>
