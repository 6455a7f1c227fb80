#pragma once

#include "base/core/files.h"
#include "graphs/core/convergence_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace convdiag {

/// What one FollowReader::read() did.
enum class FollowRead {
    unchanged, ///< the file has the bytes it had at the last read
    appended,  ///< the bytes added since the last read were parsed on into the table
    restarted, ///< the file was read again from its beginning
};

/// Follows a convergence table that SCIA Engineer is still writing. Each read() parses
/// only what was appended since the last one (plus the unterminated last line, at most
/// one line, read again each time), and the table it holds is always what
/// read_convergence_table would give for the whole file at that moment: the same rows,
/// the same errors, the same line numbers.
class FollowReader {
  public:
    /// How many bytes at the start of the file each read compares with the ones read
    /// before; they hold the header line, and a rewritten file rarely keeps them.
    static constexpr std::size_t lead_bytes = 4096;

    /// Follows the file at `path` (UTF-8); nothing is read before the first read().
    FollowReader(std::string path, ColumnSet required);

    /// Brings the table up to the file's current content. Reads the whole file again when
    /// there is no table yet (first read, or the last read failed to start one), the file
    /// is another one than before (replaced or deleted and created again), it is shorter
    /// than the bytes read before, or its first bytes differ from those read before (the
    /// header line changed, or the file was rewritten in place).
    ///
    /// Throws Error as read_convergence_table does. After a failed restart the next read
    /// starts again from the beginning; after a failure in appended rows the table keeps
    /// its rows that ended with a line break, and the next read parses on from there.
    FollowRead read();

    /// True once a read has succeeded since the last failed restart.
    bool has_table() const { return table_.has_value(); }

    /// Returns the table; only valid while has_table().
    const ConvergenceTable& table() const { return *table_; }

    const std::string& path() const { return path_; }

    /// Returns how many bytes the last read parsed: the whole file after a restart,
    /// otherwise the unterminated last line before and what was appended after it.
    std::size_t last_parsed_bytes() const { return last_parsed_; }

  private:
    FollowRead restart(std::optional<FileIdentity> identity);

    std::string path_;
    ColumnSet required_;
    std::optional<ConvergenceTable> table_;
    std::optional<FileIdentity> identity_;
    std::size_t last_parsed_ = 0;
};

} // namespace convdiag
