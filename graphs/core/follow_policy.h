#pragma once

// When a followed file is read again: the policy, apart from the timers and threads that
// carry it out (graphs/qt/window/follow.h), so that it is tested from numbers.

#include <cstdint>
#include <optional>

namespace convdiag {

/// Reads at most this often, however fast the file grows: each read describes and draws
/// the whole figure again, which takes a while for a large file.
inline constexpr std::int64_t min_read_interval_ms = 200;

/// After a drawing the UI thread stays free of this window's drawing at least this many
/// times as long as the drawing took, so that windows following large files that grow
/// fast leave the program usable. An append after a quiet spell is read at once.
inline constexpr std::int64_t idle_per_drawing_time = 2;

/// Every this many polls the file is read even when its size and time look unchanged,
/// since a directory entry can lag behind a file that another program keeps open.
inline constexpr int polls_per_forced_read = 4;

/// Returns how many milliseconds a read asked for now waits (0 or less: read at once),
/// `since_read_ms` after the last read started, and `since_drawn_ms` after the last
/// drawing ended, which took `drawing_ms` (no drawing yet: nothing).
std::int64_t follow_read_delay_ms(std::int64_t since_read_ms,
                                  std::optional<std::int64_t> since_drawn_ms,
                                  std::int64_t drawing_ms);

/// True when the poll that is the `polls_since_read`-th since the last read reads the file
/// although its size and time look unchanged.
bool poll_forces_read(int polls_since_read);

} // namespace convdiag
