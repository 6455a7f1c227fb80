#pragma once

namespace convdiag {
class Platform;
}

namespace convdiag::bench {

/// The platform the benchmarks' windows use; nothing measured opens a box or picker.
Platform& platform_for_windows();

} // namespace convdiag::bench
