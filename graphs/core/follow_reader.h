#pragma once

#include "base/core/files.h"
#include "graphs/core/convergence_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace convdiag {

// The one reading of a GRF file. The window, following, the command line's export and
// report, and the project overview all read a convergence table through FollowReader, so
// they agree on which columns are needed, what a broken column costs, and whether a file
// is the same file grown or another one under its name.

/// What a table is read for; each purpose reads the columns it needs (purpose_columns).
enum class ReadPurpose {
    force_graph, ///< Graph #A and its verdict
    step_graph,  ///< Graph #B and its verdict
    summary,     ///< a row of the project overview or the report's table
    report,      ///< both graphs and the summary of one analysis, from one read
    comparison,  ///< one curve of a comparison: Graph #A without its verdict
};

/// The columns a purpose reads: those it cannot do without (`required`), and NODE beside
/// them where only the verdict's "last at node" uses it (`optional`), and ID where only
/// the verdict's stiffness left uses it (a table without ID is read without a warning).
struct PurposeColumns {
    ColumnSet required;
    ColumnSet optional;
};
PurposeColumns purpose_columns(ReadPurpose purpose);

/// Says that the optional columns were left out of a table, and why: the NODE column
/// could not be read, so the verdict names no node. Shown under a figure, in the overview
/// and in the report, never dropped in silence.
std::string optional_columns_warning(std::string_view why);

/// What one FollowReader::read() did.
enum class FollowRead {
    unchanged, ///< the file has the bytes it had at the last read
    appended,  ///< the bytes added since the last read were parsed on into the table
    restarted, ///< the file was read again from its beginning
};

/// Reads a convergence table, and follows it while SCIA Engineer is still writing. The
/// first read() parses the whole file; each later one only what was appended since (plus
/// the unterminated last line, at most one line, read again each time). The table it holds
/// is always what read_convergence_table would give for the whole file at that moment: the
/// same rows, the same errors, the same line numbers.
///
/// Optional columns: when the table cannot be read with them but can without them, it is
/// read without them and warning() says why; the next restart tries them again.
class FollowReader {
  public:
    /// How many bytes at the start of the file, and before the end of what was read, each
    /// read compares with the ones read before. The start holds the header line; the bytes
    /// before the old end are where a file written again differs from the grown one, even
    /// when it begins with the same bytes and got the same identity.
    static constexpr std::size_t lead_bytes = 4096;
    static constexpr std::size_t tail_bytes = 4096;

    /// Reads the file at `path` (UTF-8) for `purpose`; nothing is read before read().
    FollowReader(std::string path, ReadPurpose purpose);
    /// Reads exactly these columns, all of them required, and those of `optional` where
    /// the table allows.
    FollowReader(std::string path, ColumnSet required, ColumnSet optional = {});

    /// Brings the table up to the file's current content. Reads the whole file again when
    /// there is no table yet (first read, or the last read failed to start one), the file
    /// is another one than before (another identity), it is shorter than the rows read
    /// before that ended with a line break, or its first bytes or those before the old end
    /// differ from the ones read before (the file was written again, in place or under the
    /// same identity). Otherwise the bytes after the last complete line are compared with
    /// the file's, so a last line rewritten in place or a tail of NUL bytes filled in is
    /// parsed on even when the size stays. A file larger than max_table_file_bytes is
    /// refused with the message opening it gives.
    ///
    /// Throws Error as read_convergence_table does. After a failed restart the next read
    /// starts again from the beginning; after a failure in appended rows the table keeps
    /// its rows that ended with a line break, and the next read parses on from there.
    FollowRead read();

    /// True once a read has succeeded since the last failed restart.
    bool has_table() const { return table_.has_value(); }

    /// Returns the table; only valid while has_table().
    const ConvergenceTable& table() const { return *table_; }

    /// Why the optional columns were left out of the table (optional_columns_warning), or
    /// empty.
    const std::string& warning() const { return warning_; }

    const std::string& path() const { return path_; }

    /// The file's stamp as the last successful read saw it.
    const FileStamp& stamp() const { return stamp_; }

    /// Returns how many of the file's bytes the table holds, less a run of NUL bytes at the
    /// end: a writer that extends a file may leave it so before it writes the rows there,
    /// so those bytes are not written yet. Only valid while has_table().
    std::size_t written_bytes() const;

    /// Returns how many bytes the last read parsed: the whole file after a restart,
    /// otherwise the unterminated last line before and what was appended after it.
    std::size_t last_parsed_bytes() const { return last_parsed_; }

  private:
    FollowRead restart(const FileStamp& stamp);

    std::string path_;
    ColumnSet required_;
    ColumnSet optional_;
    std::optional<ConvergenceTable> table_;
    bool with_optional_ = false; ///< the table holds the optional columns
    std::string warning_;
    FileStamp stamp_;
    std::size_t last_parsed_ = 0;
};

/// A file counts as still being written while it grew within this many milliseconds: the
/// overview's "running" and the comparison's unproven last level.
inline constexpr std::int64_t growing_window_ms = 10'000;

/// The one "still growing" rule of the live views: true when the file was last seen growing
/// (`grew_ms`, the monotonic clock's ms) less than growing_window_ms before `now_ms`.
bool still_growing(std::optional<std::int64_t> grew_ms, std::int64_t now_ms);

/// The one test of growth after a read: rows appended (or the last line written on), or
/// more written bytes (FollowReader::written_bytes) than `held_before`, the bytes held
/// before the read. A write moves the file's time before its size, so a stamp taken while
/// the analysis writes may show the new time and the old size, and the read just after it
/// the new bytes: the bytes read decide.
bool read_grew(const FollowReader& reader, FollowRead read, std::uint64_t held_before);

} // namespace convdiag
