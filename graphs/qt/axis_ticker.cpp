/*
 * Picks round distances between an axis's ticks and writes their labels, all from one shared
 * number of decimals. getTickStep has to run before createLabelVector: it leaves in step_ the
 * distance from which the decimals and the zero threshold derive.
 */
#include "graphs/qt/axis_ticker.h"

#include <cmath>

namespace convdiag {

double AxisTicker::nice_step(double span, int intervals) {
    const double raw = span / std::max(1, intervals);
    // Written as a negation so that a NaN span also gives 1.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // A span of 7 in 5 intervals gives raw 1.4 and magnitude 1, so 2 is the first candidate large
    // enough.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double mantissa : {1.0, 2.0, 2.5, 5.0})
        if (mantissa * magnitude >= raw * (1 - 1e-9))
            return mantissa * magnitude;
    return 10 * magnitude;
}

// A step of 0.25 scales to 0.25, 2.5, then 25, the first whole number: 2 decimals.
int AxisTicker::decimals_for(double step) {
    for (int decimals = 0; decimals < 12; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled)
            return decimals;
    }
    return 12;
}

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
    QVector<QString> labels;
    labels.reserve(ticks.size());
    for (double tick : ticks) {
        // A tick at zero computed as -1e-17 must not read "-0.000".
        const double value = std::abs(tick) < step_ * 1e-9 ? 0.0 : tick;
        QString text =
            decimals <= 8 ? QString::number(value, 'f', decimals) : QString::number(value, 'g', 6);
        text.replace(QChar('-'), QChar(0x2212));
        labels.push_back(text);
    }
    return labels;
}

} // namespace convdiag
