#pragma once

#include <cstddef>

namespace convdiag::bench {

/// Counts the bytes held through operator new, so a benchmark can report the peak heap of
/// exactly the work it measures (getrusage's maxrss only ever grows within a process).
struct HeapCounter {
    /// Returns the bytes held now.
    static std::size_t current();
    /// Starts a new peak at the current level.
    static void reset_peak();
    /// Returns the largest number of bytes held since reset_peak().
    static std::size_t peak();
};

} // namespace convdiag::bench
