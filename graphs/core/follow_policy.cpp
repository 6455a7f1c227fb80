/*
 * Works out read timing from plain numbers, without a clock or state of its own.
 */
#include "graphs/core/follow_policy.h"

#include <algorithm>

namespace convdiag {

std::int64_t follow_read_delay_ms(std::int64_t since_read_ms,
                                  std::optional<std::int64_t> since_drawn_ms,
                                  std::int64_t drawing_ms) {
    // The longer wait wins: 450 ms after a read and 100 ms after a 300 ms drawing, -250 and 500
    // give 500.
    std::int64_t wait = min_read_interval_ms - since_read_ms;
    if (since_drawn_ms)
        wait = std::max(wait, idle_per_drawing_time * drawing_ms - *since_drawn_ms);
    return wait;
}

bool poll_forces_read(int polls_since_read) {
    return polls_since_read >= polls_per_forced_read;
}

} // namespace convdiag
