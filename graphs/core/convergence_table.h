#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// The columns of a convergence table (GRF file) that the graphs use.
enum class Column : std::uint8_t { par, percent_force, value, iter, id, step, node };

inline constexpr std::size_t column_count = 7;

/// Returns the header name of a column, e.g. "PERCENT_FORCE".
std::string_view column_name(Column column);

/// True for the columns read as numbers (PERCENT_FORCE, VALUE, ID, STEP); the others
/// (PAR, ITER, NODE) keep their text exactly as written.
bool is_numeric(Column column);

/// A set of columns, e.g. the ones a graph needs.
class ColumnSet {
  public:
    constexpr ColumnSet() = default;
    constexpr ColumnSet(std::initializer_list<Column> columns) {
        for (Column c : columns)
            bits_ |= bit(c);
    }
    constexpr bool contains(Column c) const { return (bits_ & bit(c)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    friend constexpr bool operator==(ColumnSet, ColumnSet) = default;
    /// Returns the columns of both sets.
    friend constexpr ColumnSet operator|(ColumnSet a, ColumnSet b) {
        a.bits_ |= b.bits_;
        return a;
    }

  private:
    static constexpr std::uint8_t bit(Column c) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(c));
    }
    std::uint8_t bits_ = 0;
};

/// Columns Graph #A (values against applied force) reads.
inline constexpr ColumnSet force_graph_columns{Column::par, Column::percent_force, Column::value,
                                               Column::iter, Column::id};
/// Columns Graph #B (values against steps) reads.
inline constexpr ColumnSet step_graph_columns{Column::par, Column::percent_force, Column::value,
                                              Column::step, Column::node};

/// The rows of a convergence table, in file order, holding only the columns that were
/// asked for. Text cells are views into one buffer that holds the file's bytes, so a table
/// of a million rows costs about the file's size plus a few words per row and column.
class ConvergenceTable {
  public:
    /// Returns the number of data rows.
    std::size_t row_count() const { return rows_; }

    /// True when the column was asked for and so can be read.
    bool has(Column column) const { return columns_.contains(column); }

    /// Returns the values of a numeric column that was asked for, one per row.
    std::span<const double> numbers(Column column) const;

    /// Returns a numeric cell.
    double number(Column column, std::size_t row) const { return numbers(column)[row]; }

    /// Returns a text cell exactly as written (quotes removed, "" turned into "), valid
    /// while the table lives.
    std::string_view text(Column column, std::size_t row) const;

    /// Returns the number of bytes, from the start of the buffer, taken by the header and
    /// the rows that end with a line break. A reader that follows a growing file continues
    /// from here; the bytes after it are at most one unterminated line.
    std::size_t consumed_bytes() const { return consumed_; }

    /// True when the last row had no line break after it: it is complete and was kept, but
    /// lies after consumed_bytes() and may still grow. Whether such a line is complete is
    /// judged by every column the header names, whichever were asked for, so that every
    /// reading of the same bytes keeps it or leaves it out alike.
    bool last_row_unterminated() const { return last_row_unterminated_; }

    /// Returns the file's bytes the table was parsed from, valid while the table lives.
    std::string_view bytes() const { return bytes_; }

    /// Returns the line of the file a row begins on (the header's is 1 unless blank lines
    /// come before it), counted as errors count them.
    std::size_t line_of(std::size_t row) const { return places_[row].line; }

    /// Returns a row's bytes exactly as the file holds them, every field of it whether it
    /// was asked for or not, without its line break; record_fields splits them. Valid
    /// while the table lives.
    std::string_view row_bytes(std::size_t row) const {
        return std::string_view(bytes_).substr(places_[row].offset, places_[row].size);
    }

    /// Returns the header's field names, every one, in file order.
    const std::vector<std::string>& header_fields() const { return header_fields_; }

  private:
    friend class TableParser;

    /// Where a text cell lies: in the file's bytes, or, when quoting changed it, in
    /// `unquoted_`. Packed in 8 bytes (40 bits of offset for files up to 1 TiB, 23 bits of
    /// size for cells up to 8 MiB, 1 flag), so a row costs 8 bytes per text column.
    struct TextRef {
        std::uint64_t bits = 0;
        static TextRef make(std::size_t offset, std::size_t size, bool unquoted) {
            return {(std::uint64_t{offset} << 24) | (std::uint64_t{size} << 1) |
                    (unquoted ? 1u : 0u)};
        }
        std::size_t offset() const { return static_cast<std::size_t>(bits >> 24); }
        std::size_t size() const { return static_cast<std::size_t>((bits >> 1) & 0x7FFFFF); }
        bool unquoted() const { return (bits & 1) != 0; }
    };

    /// Where a row lies in the file: its bytes and its first line. 16 bytes per row, so
    /// that a point of a figure can say which row of the file it is.
    struct RowPlace {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t line = 0;
    };

    std::string bytes_;
    std::string unquoted_;
    std::vector<RowPlace> places_;
    std::vector<std::string> header_fields_;
    ColumnSet columns_;
    std::array<std::vector<double>, column_count> numbers_;
    std::array<std::vector<TextRef>, column_count> texts_;
    std::size_t rows_ = 0;
    std::size_t consumed_ = 0;
    bool last_row_unterminated_ = false;

    // What continue_convergence_table needs to parse on from consumed_ without the header.
    bool header_complete_ = false;   ///< the header line ended with a line break
    std::vector<int> field_columns_; ///< per header field: the column it holds, or -1
    std::vector<int> field_known_;   ///< per header field: the column it names, asked or not
    std::size_t header_line_ = 1;
    std::size_t consumed_line_ = 1;     ///< line number at consumed_
    std::size_t consumed_rows_ = 0;     ///< rows that end before consumed_
    std::size_t consumed_unquoted_ = 0; ///< size of unquoted_ after those rows
};

/// The largest file read_convergence_table reads: 128 MiB. SCIA Engineer writes about 100
/// bytes per iteration, so this holds over a million iterations, far beyond any real
/// analysis; a file of 1 GB would hold the window for minutes and take about ten times its
/// size in memory once drawn, so it is refused by its size instead.
inline constexpr std::uintmax_t max_table_file_bytes = std::uintmax_t{128} << 20;

/// Returns what follows a file's path when it is larger than max_table_file_bytes: ": is too
/// large to draw: 1073741824 bytes (1024 MiB); convergence tables are drawn up to 128 MiB".
std::string table_too_large_text(std::uintmax_t bytes);

/// Reads a convergence table from a file. `path` is UTF-8; every error names it.
///
/// The file is UTF-8 text (a leading byte-order mark is skipped) with fields separated by
/// ";" and a first line naming the columns in any order. Lines end with CR LF, LF or CR;
/// blank lines are skipped; fields may be double-quoted, with ";" and line breaks inside
/// and "" for a quote. Only the `required` columns are looked at: each must appear once in
/// the header, numeric ones must hold finite numbers written with "." as decimal point, and
/// text ones valid UTF-8. Every row must have as many fields as the header.
///
/// Numbers: a cell of a numeric column must hold one finite double written with "." as
/// decimal point, optionally in exponent notation, whatever the locale. Spaces and tabs
/// around it and a leading '+' are allowed. "nan", "inf", values beyond the range of double
/// (1e309, and 1e-400, which would silently become 0) and empty cells are errors: a
/// convergence value that is not a finite number cannot be drawn, and SCIA Engineer
/// never writes one.
///
/// A last line without a line break that is not complete yet (too few fields, an open
/// quote, a numeric cell that does not parse, a cut UTF-8 character) is the one SCIA
/// Engineer is still writing and is left out; a complete one is a row.
///
/// Throws Error describing the failure: the file missing, unreadable or larger than
/// max_table_file_bytes (naming its size), a required column
/// missing or named twice, a row with the wrong number of fields, a cell that is not a
/// number, an unterminated quote, invalid UTF-8 in a text cell.
[[nodiscard]] ConvergenceTable read_convergence_table(std::string_view path, ColumnSet required);

/// Parses a convergence table from the bytes of a file, as read_convergence_table does;
/// `source` names the file in error descriptions.
[[nodiscard]] ConvergenceTable parse_convergence_table(std::string bytes, std::string_view source,
                                                       ColumnSet required);

/// Splits a row's bytes (ConvergenceTable::row_bytes) into its fields' texts as the table
/// reads them: quotes removed, "" turned into ". Nothing is checked: the row was read.
[[nodiscard]] std::vector<std::string> record_fields(std::string_view record);

/// Parses on into `table` as the file grows. `more` is the file's bytes from
/// table.consumed_bytes() to its end as it is now. The rows after consumed_bytes() (at most
/// an unterminated last row) are dropped and read again together with `more`, so `table`
/// becomes what parse_convergence_table makes of the whole file while only the new bytes
/// are parsed. A header that had no line break yet is parsed again with the rest.
///
/// Throws Error as parse_convergence_table does, with the file's line numbers; `table` then
/// holds the rows before consumed_bytes() and can be continued again.
void continue_convergence_table(ConvergenceTable& table, std::string_view more,
                                std::string_view source);

/// Returns the text made safe to quote in an error description: valid UTF-8 is kept,
/// control characters and invalid bytes are written as \xNN, long texts are cut.
std::string printable_text(std::string_view text);

} // namespace convdiag
