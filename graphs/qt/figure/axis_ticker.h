#pragma once

#include <qcustomplot.h>

namespace convdiag {

/// Ticks as a scientific plot places them: the smallest step of 1, 2, 2.5 or 5 times a
/// power of ten that keeps the number of intervals at most `tickCount()`, no minor
/// ticks, and every label of an axis written with the same number of decimals (and a
/// true minus sign); from scientific_ticks_from on, in scientific notation with the same
/// digits. The choices are nice_step, decimals_for and scientific_decimals
/// (graphs/core/plot_scale.h).
class AxisTicker : public QCPAxisTicker {
  public:
  protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tick_step) override;
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                       QChar format_char, int precision) override;

  private:
    double step_ = 1;
};

} // namespace convdiag
