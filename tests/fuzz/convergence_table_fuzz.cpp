// The convergence table reader, on any bytes, whole and as the growing file SCIA Engineer
// is still appending to. The first input byte chooses the columns asked for; the rest is
// the file.
//
// Properties, besides no crash, no hang, no leak and no undefined behaviour:
// - a table read holds only finite numbers and valid UTF-8 text, one row per non-blank
//   line after the header (a quoted field may span lines), and at most the last of them
//   without a line break;
// - when the whole file reads, every prefix of it past the header's line break reads too
//   (the last, unfinished line is left out or, when complete, kept) and its rows that end
//   with a line break are exactly the whole file's first rows. The one exception is a
//   prefix whose unfinished last row holds a line break inside a quoted field: the reader
//   takes only a row on the last physical line as unfinished, since a quote opened by
//   mistake earlier in the file, swallowing the rows after it, looks the same; it reports
//   such a prefix as an error rather than lose rows without a word;
// - reading the bytes from a file gives the same table or the same error as reading them
//   from memory;
// - each row's bytes split into as many fields as the header names, and lie, with their
//   line, where the whole file's same row lies in every reading of it.

#include "base/core/error.h"
#include "graphs/core/convergence_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/grf_records.h"
#include "tests/fuzz/temp_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace convdiag;
using namespace convdiag::fuzz;

namespace {

constexpr std::array<Column, column_count> all_columns = {
    Column::par, Column::percent_force, Column::value, Column::iter,
    Column::id,  Column::step,          Column::node};
constexpr ColumnSet every_column{Column::par, Column::percent_force, Column::value, Column::iter,
                                 Column::id,  Column::step,          Column::node};

ColumnSet columns_for(std::uint8_t choice) {
    switch (choice % 8) {
    case 0:
        return force_graph_columns;
    case 1:
        return step_graph_columns;
    case 2:
        return every_column;
    case 3:
        return {};
    case 4:
        return {Column::par};
    case 5:
        return {Column::percent_force, Column::value};
    case 6:
        return {Column::node, Column::iter};
    default:
        return {Column::id, Column::step, Column::par};
    }
}

std::optional<ConvergenceTable> read(std::string_view bytes, std::string_view source,
                                     ColumnSet columns, std::string* error = nullptr) {
    try {
        return parse_convergence_table(std::string(bytes), source, columns);
    } catch (const Error& e) {
        check(std::string_view(e.what()).substr(0, source.size() + 2) == std::string(source) + ": ",
              "an error description begins with the file", e.what());
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

bool same_row(const ConvergenceTable& a, std::size_t ra, const ConvergenceTable& b, std::size_t rb,
              ColumnSet columns) {
    if (a.row_bytes(ra) != b.row_bytes(rb) || a.line_of(ra) != b.line_of(rb))
        return false;
    for (Column c : all_columns) {
        if (!columns.contains(c))
            continue;
        if (is_numeric(c) ? a.number(c, ra) != b.number(c, rb) : a.text(c, ra) != b.text(c, rb))
            return false;
    }
    return true;
}

std::size_t terminated_rows(const ConvergenceTable& t) {
    return t.row_count() - (t.last_row_unterminated() ? 1 : 0);
}

void check_cells(const ConvergenceTable& t, ColumnSet columns, std::string_view bytes) {
    for (std::size_t r = 0; r < t.row_count(); ++r)
        check(record_fields(t.row_bytes(r)).size() == t.header_fields().size(),
              "a row's bytes split into as many fields as the header names", printable(bytes));
    for (Column c : all_columns) {
        check(t.has(c) == columns.contains(c), "the table holds exactly the columns asked for");
        if (!columns.contains(c))
            continue;
        for (std::size_t r = 0; r < t.row_count(); ++r) {
            if (is_numeric(c))
                check(std::isfinite(t.number(c, r)), "numbers are finite", printable(bytes));
            else
                check(utf8_code_points(t.text(c, r)).has_value(), "text cells are valid UTF-8",
                      printable(bytes));
        }
    }
}

struct Shape {
    bool has_header = false; ///< a non-blank record
    bool header_terminated = false;
    std::size_t terminated_rows = 0; ///< non-blank records after the header with a line break
    bool unterminated_row = false;   ///< a non-blank last record without one
    bool quote_break_at_end = false; ///< that record holds a line break inside quotes
};

Shape shape_of(std::string_view bytes) {
    Shape s;
    for (const GrfRecord& r : grf_records(bytes)) {
        if (r.blank)
            continue;
        if (!s.has_header) {
            s.has_header = true;
            s.header_terminated = r.terminated;
            continue;
        }
        if (r.terminated) {
            ++s.terminated_rows;
        } else {
            s.unterminated_row = true;
            s.quote_break_at_end = r.break_in_quote;
        }
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const ColumnSet columns = columns_for(data[0]);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Choices choose(bytes);

    // The same bytes from a file: the same table or the same description.
    const std::string path = in_memory_file(bytes);
    std::string error;
    const std::optional<ConvergenceTable> whole = read(bytes, path, columns, &error);
    try {
        const ConvergenceTable from_file = read_convergence_table(path, columns);
        check(whole.has_value(), "file and memory readers both read the table", error);
        check(from_file.row_count() == whole->row_count() &&
                  from_file.last_row_unterminated() == whole->last_row_unterminated() &&
                  from_file.consumed_bytes() == whole->consumed_bytes(),
              "file and memory readers give the same table");
        for (std::size_t r = 0; r < whole->row_count(); ++r)
            check(same_row(from_file, r, *whole, r, columns),
                  "file and memory readers give the same rows");
    } catch (const Error& e) {
        check(!whole.has_value() && error == e.what(), "file and memory readers fail alike",
              error + " / " + e.what());
    }
    if (!whole)
        return 0;

    const Shape shape = shape_of(bytes);
    check_cells(*whole, columns, bytes);
    check(terminated_rows(*whole) == shape.terminated_rows, "one row per terminated non-blank line",
          printable(bytes));
    check(!whole->last_row_unterminated() || shape.unterminated_row,
          "only a last line without a line break is an unterminated row");
    check(whole->consumed_bytes() <= bytes.size(), "consumed bytes lie inside the file");

    // The file as SCIA Engineer was still writing it: a few cuts, ascending, so that every
    // later prefix holds at least the rows of an earlier one.
    std::vector<std::size_t> cuts;
    for (int i = 0; i < 6; ++i)
        cuts.push_back(choose.below(bytes.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    std::size_t rows_before = 0;
    for (std::size_t cut : cuts) {
        const std::string_view prefix = bytes.substr(0, cut);
        const Shape s = shape_of(prefix);
        std::string prefix_error;
        const std::optional<ConvergenceTable> part =
            read(prefix, "growing.grf", columns, &prefix_error);
        if (!part) {
            check(!s.header_terminated || s.quote_break_at_end,
                  "a prefix of a readable file past its header reads",
                  printable(prefix) + "\n" + prefix_error);
            continue;
        }
        check_cells(*part, columns, prefix);
        const std::size_t kept = terminated_rows(*part);
        check(kept == s.terminated_rows, "a prefix keeps every row that ends with a line break",
              printable(prefix));
        check(kept <= whole->row_count() && kept >= rows_before,
              "a longer prefix never holds fewer rows");
        for (std::size_t r = 0; r < kept; ++r)
            check(same_row(*part, r, *whole, r, columns),
                  "a prefix's rows are the file's first rows", printable(prefix));
        check(part->consumed_bytes() <= cut, "consumed bytes lie inside the prefix");
        rows_before = kept;
    }
    return 0;
}
