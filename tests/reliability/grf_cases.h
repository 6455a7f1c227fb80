#pragma once

// The GRF rows of the bad-input matrix: one committed fixture per case (data/<case>.grf)
// and what each graph request must end in, for the entity u. The core tests and the
// handler tests read the same table, so the two levels cannot drift apart.

#include <array>
#include <string>

namespace convdiag::reliability {

/// What one graph request ends in: an error whose description (after "<path>: ") is
/// `error`, or a graph with that many parts, points and labels.
struct GraphOutcome {
    const char* error = nullptr;
    int parts = 0;
    int points = 0;
    int labels = 0;
};

struct GrfCase {
    const char* name; ///< the fixture is data/<name>.grf
    GraphOutcome force;
    GraphOutcome step;
};

/// The u rows of the regular fixtures sit at 50, 50, 100 and 75 %: two parts (the drop to
/// 75 % starts the refinement), three force levels, four points.
inline constexpr GraphOutcome regular_force{nullptr, 2, 4, 3};
inline constexpr GraphOutcome regular_step{nullptr, 2, 4, 4};

inline const std::array<GrfCase, 19> grf_cases{{
    {"grf_valid", regular_force, regular_step},
    {"grf_empty",
     {"the file is empty; expected a header line naming the columns"},
     {"the file is empty; expected a header line naming the columns"}},
    // No rows of the entity: a figure with no series, the legend holding only the note.
    {"grf_header_only", {nullptr, 0, 0, 0}, {nullptr, 0, 0, 0}},
    {"grf_utf8_bom", regular_force, regular_step},
    {"grf_cr_only", regular_force, regular_step},
    // STEP is written STEPS: Graph #A does not use it.
    {"grf_missing_column",
     regular_force,
     {"line 1: the header has no column \"STEP\" (its columns: \"NNC\", \"ID\", \"STEPS\", "
      "\"INCR\", "
      "\"ITER\", \"PAR\", \"PERCENT_FORCE\", \"VALUE\", \"NODE\")"}},
    {"grf_duplicate_column",
     {"line 1: the header names the column \"VALUE\" twice (fields 8 and 10)"},
     {"line 1: the header names the column \"VALUE\" twice (fields 8 and 10)"}},
    {"grf_too_few_fields",
     {"line 5: expected 9 fields as in the header (line 1), found 8"},
     {"line 5: expected 9 fields as in the header (line 1), found 8"}},
    {"grf_too_many_fields",
     {"line 5: expected 9 fields as in the header (line 1), found 10"},
     {"line 5: expected 9 fields as in the header (line 1), found 10"}},
    // Every line, the header too, ends in ";": an empty tenth column on every line.
    {"grf_trailing_semicolon", regular_force, regular_step},
    // A NODE cell "12;<CR LF>""A""" is one field: 12;, a line break and "A".
    {"grf_quoted_field", regular_force, regular_step},
    {"grf_unterminated_quote",
     {"line 6: a quoted field opened in this row is not closed before the end of the file"},
     {"line 6: a quoted field opened in this row is not closed before the end of the file"}},
    // 64 NUL bytes after the last line, as a crash may leave a file: an unfinished last
    // line, left out.
    {"grf_nul_bytes", regular_force, regular_step},
    // The byte 0xFF in a NODE cell: Graph #A does not use NODE.
    {"grf_invalid_utf8",
     regular_force,
     {"line 6, column \"NODE\": the text is not valid UTF-8 (byte 0xFF at byte 3 of the cell)"}},
    {"grf_decimal_comma",
     {"line 6, column \"VALUE\": \"1,5\" is not a number (numbers are written with \".\" as "
      "decimal point)"},
     {"line 6, column \"VALUE\": \"1,5\" is not a number (numbers are written with \".\" as "
      "decimal point)"}},
    {"grf_nan",
     {"line 6, column \"VALUE\": \"nan\" is not a finite number"},
     {"line 6, column \"VALUE\": \"nan\" is not a finite number"}},
    {"grf_inf",
     {"line 6, column \"VALUE\": \"inf\" is not a finite number"},
     {"line 6, column \"VALUE\": \"inf\" is not a finite number"}},
    {"grf_1e309",
     {"line 6, column \"VALUE\": \"1e309\" is out of the range of double-precision numbers"},
     {"line 6, column \"VALUE\": \"1e309\" is out of the range of double-precision numbers"}},
    {"grf_empty_numeric_cell",
     {"line 6, column \"VALUE\": the cell is empty, expected a number"},
     {"line 6, column \"VALUE\": the cell is empty, expected a number"}},
}};

/// Returns the path of a committed fixture of the matrix.
inline std::string reliability_fixture(const std::string& file) {
    return std::string(CONVDIAG_SOURCE_DIR) + "/tests/reliability/data/" + file;
}

} // namespace convdiag::reliability
