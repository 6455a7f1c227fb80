#pragma once

#include "graphs/core/vector_thinning.h"

#include <qcustomplot.h>

namespace convdiag {

/// The pixel position of a value on a linear axis, as QCPAxis::coordToPixel gives it up to
/// the last bits, computed inline: drawing labels and placing the legend map every point at
/// each view change. The saved figures' label places and legends come from this arithmetic,
/// so it stays.
class AxisMap {
  public:
    explicit AxisMap(const QCPAxis& axis)
        : lower_(axis.range().lower), start_(axis.coordToPixel(axis.range().lower)),
          scale_((axis.coordToPixel(axis.range().upper) - start_) / axis.range().size()) {}

    double operator()(double value) const { return start_ + (value - lower_) * scale_; }
    /// The same mapping as an offset and a scale, for a drawing that carries it elsewhere.
    AxisToDevice linear() const { return {start_ - lower_ * scale_, scale_}; }

  private:
    double lower_, start_, scale_;
};

} // namespace convdiag
