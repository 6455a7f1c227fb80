#pragma once

#include <qcustomplot.h>

namespace convdiag {

/// The pixel position of a value on a linear axis, as QCPAxis::coordToPixel gives it,
/// computed inline: drawing and placing the legend map every point at each view change.
class AxisMap {
  public:
    explicit AxisMap(const QCPAxis& axis)
        : lower_(axis.range().lower), start_(axis.coordToPixel(axis.range().lower)),
          scale_((axis.coordToPixel(axis.range().upper) - start_) / axis.range().size()) {}

    double operator()(double value) const { return start_ + (value - lower_) * scale_; }

  private:
    double lower_, start_, scale_;
};

} // namespace convdiag
