/*
 * Turns an axis range into a tick step and the ticks into label texts, in fixed or scientific
 * notation. createLabelVector takes its digits from the step that getTickStep stored last, so the
 * step has to be worked out first.
 */
#include "graphs/qt/figure/axis_ticker.h"

#include "graphs/core/plot_scale.h"

#include <algorithm>
#include <cmath>

namespace convdiag {

double AxisTicker::getTickStep(const QCPRange& range) {
    step_ = nice_step(range.size(), tickCount());
    return step_;
}

int AxisTicker::getSubTickCount(double) {
    return 0;
}

QVector<QString> AxisTicker::createLabelVector(const QVector<double>& ticks, const QLocale&, QChar,
                                               int) {
    const int decimals = decimals_for(step_);
    // The largest magnitude decides for the whole axis, so small ticks beside a large one turn
    // scientific too.
    double largest = 0;
    for (double tick : ticks)
        largest = std::max(largest, std::abs(tick));
    const bool scientific = largest >= scientific_ticks_from;
    const int mantissa_decimals = scientific ? scientific_decimals(step_, largest) : 0;
    QVector<QString> labels;
    labels.reserve(ticks.size());
    for (double tick : ticks) {
        // A tick at zero computed as -1e-17 must not read "-0.000".
        const double value = std::abs(tick) < step_ * 1e-9 ? 0.0 : tick;
        // Without its own case, zero would read "0e+00", or longer with mantissa decimals.
        QString text = scientific && value == 0 ? QStringLiteral("0")
                       : scientific             ? QString::number(value, 'e', mantissa_decimals)
                       : decimals <= 8          ? QString::number(value, 'f', decimals)
                                                : QString::number(value, 'g', 6);
        text.replace(QChar('-'), QChar(0x2212));
        labels.push_back(text);
    }
    return labels;
}

} // namespace convdiag
