#pragma once

#include <chrono>
#include <cstdint>

namespace convdiag {

/// The two clocks of the live views. How long ago something grew is measured on the
/// monotonic clock, which a clock put forward or back (a laptop waking from sleep, a time
/// server's correction) does not move; the times shown to the user are the wall clock's.
/// Tests put a clock of their own in place of system_clock().
class Clock {
  public:
    virtual ~Clock() = default;
    /// Milliseconds of a monotonic clock, from an unspecified start.
    virtual std::int64_t steady_ms() const = 0;
    /// Milliseconds since 1970, the clock of file times.
    virtual std::int64_t wall_ms() const = 0;
};

/// std::chrono's steady and system clocks.
class SystemClock final : public Clock {
  public:
    std::int64_t steady_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::int64_t wall_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

/// The clock of the running program, shared by every live view.
inline const Clock& system_clock() {
    static const SystemClock clock;
    return clock;
}

} // namespace convdiag
