/*
 * Checks how a semicolon-separated table is read into columns of text and numbers, and which
 * message a bad table gives. Input comes either from files, through read_convergence_table, or as
 * bytes with a name for the messages, through parse_convergence_table; both take the set of
 * columns the caller wants. The helpers turn a column into a vector and a thrown Error into its
 * text, so a test can compare a whole column or message at once. Several tests fix the rule for a
 * last line without a line break: it is kept when complete and dropped when it may still be being
 * written, and in both cases consumed_bytes stops before it.
 */
#include "graphs/core/convergence_table.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unique_folder.h"
#include "tests/support/utf16_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace convdiag {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const ColumnSet all_columns{Column::par, Column::percent_force, Column::value, Column::iter,
                            Column::id,  Column::step,          Column::node};

// The name is appended to a path ending in a slash, so an empty name gives the data folder itself;
// UnreadablePathsAreErrorsNamingThePath relies on that.
std::string fixture(std::string_view name) {
    return std::string(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/" + std::string(name);
}

// Copies each cell into a string of its own, so the result does not depend on the table's storage.
// For text columns; numbers does the same for numeric ones.
std::vector<std::string> texts(const ConvergenceTable& t, Column c) {
    std::vector<std::string> out;
    for (std::size_t row = 0; row < t.row_count(); ++row)
        out.emplace_back(t.text(c, row));
    return out;
}

std::vector<double> numbers(const ConvergenceTable& t, Column c) {
    // The braces below still pick the vector's iterator-pair constructor, because an iterator does
    // not convert to double.
    const auto span = t.numbers(c);
    return {span.begin(), span.end()};
}

/// Returns the description of the Error the call throws, or "no error".
template <class F> std::string error_of(F&& f) {
    // Another exception type is not caught here and fails the test by itself. When nothing is
    // thrown, the returned "no error" makes a comparison with an expected message fail and shows
    // why.
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

// The fixtures must hold the same six rows, since one set of expectations serves them all; the
// trace names the file that differs.
TEST(ConvergenceTable, LineEndsByteOrderMarkAndBlankLinesGiveTheSameTable) {
    for (const char* name :
         {"crlf.grf", "lf.grf", "cr_line_endings.grf", "bom.grf", "blank_lines.grf"}) {
        SCOPED_TRACE(name);
        const ConvergenceTable t = read_convergence_table(fixture(name), all_columns);
        ASSERT_EQ(t.row_count(), 6u);
        EXPECT_THAT(texts(t, Column::par), ElementsAre("u", "fi", "u", "fi", "u", "fi"));
        EXPECT_THAT(numbers(t, Column::id), ElementsAre(1, 2, 3, 4, 5, 6));
        EXPECT_THAT(numbers(t, Column::percent_force), ElementsAre(10, 10, 10, 10, 20, 20));
        // ElementsAre compares doubles with ==, so each parsed value must be the very double the
        // compiler makes of the literal, not one close to it.
        EXPECT_THAT(numbers(t, Column::value),
                    ElementsAre(0.0004, 0.00007, 0.00044, 0.00008, 0.0009, 0.00017));
        EXPECT_THAT(texts(t, Column::node),
                    ElementsAre("1187", "312", "1187", "312", "1187", "312"));
        EXPECT_FALSE(t.last_row_unterminated());
    }
}

TEST(ConvergenceTable, QuotedFieldsAndColumnsInAnyOrder) {
    const ConvergenceTable t = read_convergence_table(fixture("quoted_fields.grf"), all_columns);
    // Inside quotes a semicolon and a CR LF belong to the cell. The last cell is empty, which is
    // fine for a text column, while an empty number cell is an error.
    EXPECT_THAT(texts(t, Column::node), ElementsAre("N;1", "N\r\n2", "say \"hi\"", "N3", ""));
    EXPECT_THAT(texts(t, Column::par), ElementsAre("u", "u", "u", "u", "u"));
    EXPECT_THAT(numbers(t, Column::percent_force), ElementsAre(12.5, 25, 50, 75, 100));
    EXPECT_THAT(numbers(t, Column::value), ElementsAre(0.1, 0.2, 0.3, 0.4, 0.5));
    EXPECT_THAT(numbers(t, Column::step), ElementsAre(1, 2, 3, 4, 5));
}

TEST(ConvergenceTable, CellsKeepTheirTextAsWritten) {
    const ConvergenceTable t =
        parse_convergence_table("ITER;NODE;PAR\n3.0;N15; u\n03;\"15 \";fi \n", "t.grf",
                                {Column::iter, Column::node, Column::par});
    // ITER is a text column: 3.0 and 03 stay two different texts instead of both becoming 3.
    // Blanks around a text cell stay too, quoted or not, whereas a number cell may have blanks
    // around it.
    EXPECT_THAT(texts(t, Column::iter), ElementsAre("3.0", "03"));
    EXPECT_THAT(texts(t, Column::node), ElementsAre("N15", "15 "));
    EXPECT_THAT(texts(t, Column::par), ElementsAre(" u", "fi "));
}

TEST(ConvergenceTable, NumbersUseAPointWhateverTheirNotation) {
    // A leading plus, blanks around the number and quotes are all accepted. 4.9e-324 stands for
    // the smallest positive double: it is still in range, while 1e-400 is rejected in
    // NumbersThatAreNotFiniteAreRejected.
    const ConvergenceTable t = parse_convergence_table(
        "VALUE\n1.5\n-2\n.25\n3.\n1e-3\n2.5E+2\n +7 \n\"8\"\n-0\n4.9e-324\n", "t.grf",
        {Column::value});
    EXPECT_THAT(numbers(t, Column::value),
                ElementsAre(1.5, -2, 0.25, 3, 0.001, 250, 7, 8, 0, 4.9e-324));
}

TEST(ConvergenceTable, NumbersAreRoundedExactlyAsFromChars) {
    // Short plain decimals take a shortcut; it must round exactly as the general path.
    std::mt19937_64 random(20260101);
    // Hand-picked edge cases. 9007199254740993 is 2^53 + 1, which no double holds: it lies halfway
    // between two neighbours and rounds to the even one, 9007199254740992. "-0.000" must keep its
    // sign.
    std::vector<std::string> cells = {"0.1",
                                      "0.3",
                                      "9007199254740993",
                                      "999999999999999.9",
                                      "123456789012345",
                                      "0.0000000000000000000001234",
                                      "1.7976931348623157",
                                      "-0.000",
                                      "00012.5000"};
    // The fixed seed gives the same cells in every run. The digits come from the raw generator
    // with %, not from a standard distribution, whose results may differ between libraries.
    for (int i = 0; i < 20000; ++i) {
        std::string cell = random() % 4 == 0 ? "-" : "";
        // Up to 17 digits before the point and 25 after it, so many cells hold more digits than a
        // double can represent and rounding matters.
        const auto int_digits = random() % 18;
        const auto frac_digits = random() % 26;
        for (std::size_t d = 0; d < int_digits; ++d)
            cell += static_cast<char>('0' + random() % 10);
        // A cell without a single digit would not be a number, so with both counts at zero one
        // fractional digit is still written, as in ".7". With integer digits and no fractional
        // ones the point is left out.
        if (frac_digits > 0 || int_digits == 0) {
            cell += '.';
            for (std::size_t d = 0; d < std::max<std::size_t>(frac_digits, 1); ++d)
                cell += static_cast<char>('0' + random() % 10);
        }
        cells.push_back(cell);
    }
    std::string bytes = "VALUE\n";
    // The last cell gets its line break too, so no row here falls under the rule for unfinished
    // lines.
    for (const std::string& cell : cells)
        bytes += cell + "\n";
    const ConvergenceTable t = parse_convergence_table(bytes, "t.grf", {Column::value});
    // ASSERT, not EXPECT: the loop below uses the positions in cells as table rows and must not
    // run past the table.
    ASSERT_EQ(t.row_count(), cells.size());
    for (std::size_t row = 0; row < cells.size(); ++row) {
        double expected = 0;
        std::from_chars(cells[row].data(), cells[row].data() + cells[row].size(), expected);
        // Comparing the bits also tells -0.0 from 0.0, which == treats as equal, and shows an
        // error in the last bit.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(t.number(Column::value, row)),
                  std::bit_cast<std::uint64_t>(expected))
            << cells[row];
    }
}

TEST(ConvergenceTable, OnlyTheColumnsAskedForAreChecked) {
    // STEP holds no numbers and NODE no valid UTF-8: Graph #A never looks at them.
    const std::string bytes =
        "PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE;X\nu;10;1;1;1;abc;N\xFF;\"\n";
    const ConvergenceTable t = parse_convergence_table(
        bytes + "\"\n", "t.grf",
        ColumnSet{Column::par, Column::percent_force, Column::value, Column::iter, Column::id});
    EXPECT_EQ(t.row_count(), 1u);
    EXPECT_FALSE(t.has(Column::step));
    EXPECT_TRUE(t.has(Column::iter));
    // The same bytes fail once STEP is asked for. NODE is broken in the same row, but the message
    // is about STEP.
    EXPECT_THAT(error_of([&] {
                    (void)parse_convergence_table(bytes + "\"\n", "t.grf", step_graph_columns);
                }),
                HasSubstr("line 2, column \"STEP\": \"abc\" is not a number"));
    // A missing column the graph does not use is no error either.
    EXPECT_NO_THROW(
        (void)read_convergence_table(fixture("missing_column.grf"), force_graph_columns));
}

TEST(ConvergenceTable, FailuresNameTheFileAndWhere) {
    struct Case {
        const char* fixture;
        ColumnSet columns;
        std::string expected;
    };
    // The same kind of file can pass or fail depending on the columns: missing_column.grf lacks
    // STEP and is an error for step_graph_columns, but is read without one for
    // force_graph_columns.
    const std::vector<Case> cases = {
        {"missing_column.grf", step_graph_columns,
         "line 1: the header has no column \"STEP\" (its columns: \"NNC\", \"ID\", \"INCR\", "
         "\"ITER\", \"PAR\", \"PERCENT_FORCE\", \"VALUE\", \"NODE\")"},
        {"duplicate_column.grf", force_graph_columns,
         "line 1: the header names the column \"PAR\" twice (fields 1 and 5)"},
        {"too_few_fields.grf", force_graph_columns,
         "line 3: expected 9 fields as in the header (line 1), found 8"},
        {"too_many_fields.grf", force_graph_columns,
         "line 3: expected 9 fields as in the header (line 1), found 10"},
        {"not_a_number.grf", force_graph_columns,
         "line 3, column \"VALUE\": \"1,5\" is not a number (numbers are written with \".\" as "
         "decimal point)"},
        {"unterminated_quote.grf", all_columns,
         "line 3: a quoted field opened in this row is not closed before the end of the file"},
        {"invalid_utf8.grf", step_graph_columns,
         "line 3, column \"NODE\": the text is not valid UTF-8 (byte 0xC5 at byte 2 of the cell)"},
        {"empty.grf", force_graph_columns,
         "the file is empty; expected a header line naming the columns"},
    };
    for (const Case& c : cases) {
        const std::string path = fixture(c.fixture);
        EXPECT_EQ(error_of([&] { (void)read_convergence_table(path, c.columns); }),
                  path + ": " + c.expected);
    }
}

TEST(ConvergenceTable, AUtf16FileIsNamedAsSuch) {
    using test::Bom;
    using test::ByteOrder;
    const std::string text = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n"
                             "4000001;1;1;1;1;u;50;0.001;12\r\n";
    // The text is plain ASCII, so each unit has one NUL byte: "N" is 4E 00 in little-endian order
    // and 00 4E in big-endian order. The side the NUL is on gives the byte order when there is no
    // mark.
    const std::u16string units = test::utf16_units(text);
    struct Case {
        ByteOrder order;
        Bom bom;
        std::string sign;
    };
    const std::string nul = "(every second byte of its first characters is a NUL byte)";
    const test::TempTree tree;
    for (const Case& c : {
             Case{ByteOrder::little, Bom::with,
                  "little-endian text (it begins with the "
                  "byte-order mark FF FE)"},
             Case{ByteOrder::big, Bom::with,
                  "big-endian text (it begins with the byte-order "
                  "mark FE FF)"},
             Case{ByteOrder::little, Bom::without, "little-endian text " + nul},
             Case{ByteOrder::big, Bom::without, "big-endian text " + nul},
         }) {
        // Each case writes its bytes under the same name, so the expected message differs only in
        // the sign that gave UTF-16 away.
        const std::string path = tree.file("utf16.grf", test::utf16_bytes(units, c.order, c.bom));
        EXPECT_EQ(error_of([&] { (void)read_convergence_table(path, force_graph_columns); }),
                  path + ": the file is UTF-16 " + c.sign +
                      "; a GRF file is UTF-8 text (save it as UTF-8 to read it here)");
    }
    // NUL bytes alone are no text at all, and UTF-8 with a mark is read as before.
    const std::string nuls = tree.file("nuls.grf", std::string(64, '\0'));
    // Every second byte is NUL here as well, so that sign by itself must not be enough to call a
    // file UTF-16.
    EXPECT_THAT(error_of([&] { (void)read_convergence_table(nuls, force_graph_columns); }),
                Not(HasSubstr("UTF-16")));
    const std::string utf8 = tree.file("utf8.grf", "\xEF\xBB\xBF" + text);
    EXPECT_EQ(read_convergence_table(utf8, force_graph_columns).row_count(), 1u);
}

TEST(ConvergenceTable, NumbersThatAreNotFiniteAreRejected) {
    struct Case {
        std::string cell;
        std::string expected;
    };
    // std::from_chars accepts "nan" and "infinity", so finiteness needs a check of its own. It
    // also stops at the first character it cannot use, reading 0 from "0x10" and 1 from "1 000" or
    // "1e": a cell is a number only if nothing is left over. In the last case the message shows
    // the valid UTF-8 character as it is and the control byte escaped.
    const std::vector<Case> cases = {
        {"nan", "\"nan\" is not a finite number"},
        {"-inf", "\"-inf\" is not a finite number"},
        {"infinity", "\"infinity\" is not a finite number"},
        {"1e309", "\"1e309\" is out of the range of double-precision numbers"},
        {"1e-400", "\"1e-400\" is out of the range of double-precision numbers"},
        {"", "the cell is empty, expected a number"},
        {"  ", "the cell is empty, expected a number"},
        {"0x10", "\"0x10\" is not a number"},
        {"1 000", "\"1 000\" is not a number"},
        {"+-1", "\"+-1\" is not a number"},
        {"1e", "\"1e\" is not a number"},
        {"\xC5\x99\x01", "\"ř\\x01\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // PAR stands before VALUE so that a row with an empty or blank number is not a blank line,
        // which would be skipped. The line break after the bad cell matters as well: at the very
        // end of the data, "1e" would pass for a number still being written and be dropped without
        // an error.
        EXPECT_THAT(error_of([&] {
                        (void)parse_convergence_table("PAR;VALUE\nu;" + c.cell + "\nu;1\n", "t.grf",
                                                      {Column::par, Column::value});
                    }),
                    HasSubstr("t.grf: line 2, column \"VALUE\": " + c.expected));
    }
}

TEST(ConvergenceTable, LineNumbersCountBreaksInsideQuotesAndBlankLines) {
    // CR LF, CR and LF each count as one break, inside quotes too. The blank line is 1, the header
    // 2, the quoted row covers 3 to 6, two blank lines are 7 and 8, and the short row "fi" is 9.
    const std::string bytes = "\r\nPAR;NODE\r\nu;\"a\r\nb\rc\nd\"\r\n\r\n\nfi\r\n";
    EXPECT_EQ(error_of([&] { (void)parse_convergence_table(bytes, "t.grf", {Column::par}); }),
              "t.grf: line 9: expected 2 fields as in the header (line 2), found 1");
}

TEST(ConvergenceTable, UnreadablePathsAreErrorsNamingThePath) {
    const std::string folder = fixture("");
    EXPECT_EQ(error_of([&] { (void)read_convergence_table(folder, force_graph_columns); }),
              folder + ": is a folder, expected a convergence table file");
    const std::string missing = fixture("no such file.grf");
    EXPECT_EQ(error_of([&] { (void)read_convergence_table(missing, force_graph_columns); }),
              missing + ": the file does not exist");
}

// Not in the Windows build: permissions(none) only sets the read-only attribute there, and
// the owner can still read the file, so the case cannot be made.
#ifndef _WIN32
TEST(ConvergenceTable, UnreadableFileIsAnError) {
    const test::UniqueFolder folder("convdiag_unreadable_");
    const std::filesystem::path path = folder.path() / "unreadable.grf";
    // The temporary stream closes at the end of this statement, so the content is on its way to
    // the file before the permissions go.
    std::ofstream(path) << "PAR\nu\n";
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const std::string text = from_fs_path(path);
    const std::string expected = text + ": cannot be opened for reading (Permission denied)";
    // The effective user id decides, since that is what the system checks when a file is opened.
    if (::geteuid() != 0) {
        EXPECT_EQ(error_of([&] { (void)read_convergence_table(text, {Column::par}); }), expected);
    } else {
        // Root reads any file: read as the unprivileged user "nobody" in a child process.
        // The test folder is made for its owner alone: it is opened for passing through,
        // so that only the file's own bits stop the read.
        std::filesystem::permissions(
            folder.path(), std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
            std::filesystem::perm_options::add);
        // The block runs in a child process, so giving up root there leaves this process its
        // rights. The group must change first: after setuid the child may no longer change it.
        // _Exit skips destructors and exit handlers, so the child does not clean up what the
        // parent still uses. Exit code 2 means the user could not be changed, 1 a different
        // message, 0 the expected one.
        EXPECT_EXIT(
            {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    std::_Exit(2);
                std::_Exit(error_of([&] { (void)read_convergence_table(text, {Column::par}); }) ==
                                   expected
                               ? 0
                               : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    // Deleting needs write permission on the folder, not on the file, so it works although the
    // file has no permission bits left.
    std::filesystem::remove(path);
}
#endif

TEST(ConvergenceTable, UnfinishedLastLineIsLeftOut) {
    const ConvergenceTable t =
        read_convergence_table(fixture("in_flight_last_line.grf"), force_graph_columns);
    EXPECT_EQ(t.row_count(), 2u);
    EXPECT_FALSE(t.last_row_unterminated());
    // The count ends right after the last line break, which is where the unfinished line begins
    // and where a later read has to go on.
    EXPECT_EQ(t.consumed_bytes(),
              std::string_view("NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n"
                               "4000001;1;1;1;1;u;10;0.0004;1187\r\n"
                               "4000001;2;1;1;1;fi;10;0.00007;312\r\n")
                  .size());

    const ConvergenceTable complete =
        read_convergence_table(fixture("complete_last_line.grf"), force_graph_columns);
    EXPECT_EQ(complete.row_count(), 3u);
    EXPECT_EQ(complete.number(Column::percent_force, 2), 15);
    EXPECT_TRUE(complete.last_row_unterminated());
    // The third row is in the table, yet its bytes do not count as consumed: without a line break
    // its last cell may still grow, so the line has to be parsed again when more arrives. Both
    // fixtures start with the same two complete rows, hence the same count.
    EXPECT_EQ(complete.consumed_bytes(), t.consumed_bytes());
}

TEST(ConvergenceTable, OnlyAnUnfinishedLastLineIsForgiven) {
    const std::string head = "PAR;VALUE;NODE\nu;1;N1\n";
    struct Case {
        std::string tail;
        std::size_t rows;  // rows read when the tail is forgiven
        std::string error; // or the error it gives
    };
    // The head already gives one row, so 1 means the tail was dropped and 2 that it became a row.
    // A tail is forgiven when further writing could still complete it. A surplus field cannot be
    // undone by writing more, and a line with another one after it was finished, so those are
    // errors. A quoted field still open after a line break is an error too.
    const std::vector<Case> cases = {
        {"u;2", 1, ""},       // too few fields
        {"u;2;\"N", 1, ""},   // open quote
        {"u;2e;N2", 1, ""},   // number still being written
        {"u;;N2", 1, ""},     // empty number cell
        {"u;2;N\xC5", 1, ""}, // UTF-8 character cut in two
        {"u;2;N2", 2, ""},    // complete: a row
        {"u;2;N2\r", 2, ""},  // a lone CR ends a line too
        {"  ", 1, ""},        // blank
        {"u;2;N2;", 0, "line 3: expected 3 fields as in the header (line 1), found 4"},
        {"u;2;N2;\"x", 0, "line 3: expected 3 fields as in the header (line 1), found 4"},
        {"u;2;\"N\nx", 0, "line 3: a quoted field opened in this row is not closed"},
        {"u;2\nu;3;N3\n", 0, "line 3: expected 3 fields as in the header (line 1), found 2"},
        {"u;x;N2\nu;3;N3", 0, "line 3, column \"VALUE\": \"x\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const ColumnSet columns{Column::par, Column::value, Column::node};
        if (c.error.empty()) {
            const ConvergenceTable t = parse_convergence_table(head + c.tail, "t.grf", columns);
            EXPECT_EQ(t.row_count(), c.rows);
            // Bytes count as consumed up to the last line break. The head has 22 bytes: "u;2;N2"
            // is a row but leaves the count at 22, while "u;2;N2\r" is ended by its CR and brings
            // it to 29.
            EXPECT_EQ(t.consumed_bytes(),
                      head.size() + (c.tail.ends_with('\r') ? c.tail.size() : 0));
        } else {
            EXPECT_THAT(
                error_of([&] { (void)parse_convergence_table(head + c.tail, "t.grf", columns); }),
                HasSubstr("t.grf: " + c.error));
        }
    }
}

// Whether a last line without a line break is complete does not depend on the columns a
// reading asks for: every column the header names counts, so Graph #A, Graph #B, the
// overview and a comparison of the same bytes keep the same rows.
TEST(ConvergenceTable, AnUnfinishedLastLineIsJudgedByEveryColumnTheHeaderNames) {
    const std::string head = "PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE;NOTE\n"
                             "u;10;1;1;1;1;N1;a\n";
    struct Case {
        std::string tail;
        std::size_t rows; // for every set of columns
    };
    // Each tail has all eight fields, so counting fields would let every one of them pass; the
    // contents of the cells decide. NOTE is no column a reading can ask for, so a character cut
    // there does not hold the row back.
    const std::vector<Case> cases = {
        {"u;20;2;1;2;2;N\xC5;b", 1},     // NODE cut inside a character
        {"u;20;2;1;2;2;\"N\xC5\";b", 1}, // the same, quoted
        {"u;20;2;\xE2\x82;2;2;N2;b", 1}, // ITER cut inside a character
        {"u;20;2;1;2;2e;N2;b", 1},       // STEP still being written
        {"u;20;2;1;;2;N2;b", 1},         // ID not written yet
        {"u;20;2;1;2;2;N2;b\xC5", 2},    // a column no reading names: the row is complete
        {"u;20;2;1;2;2;N\xC5\x99;b", 2}, // the character whole
    };
    // The last two sets leave out most columns on purpose: asking for NODE alone must still hold
    // back a row whose STEP is "2e".
    const ColumnSet readings[] = {all_columns, force_graph_columns, step_graph_columns,
                                  ColumnSet{Column::par, Column::percent_force, Column::value},
                                  ColumnSet{Column::node}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        for (const ColumnSet columns : readings) {
            const ConvergenceTable t = parse_convergence_table(head + c.tail, "t.grf", columns);
            EXPECT_EQ(t.row_count(), c.rows);
            EXPECT_EQ(t.last_row_unterminated(), c.rows == 2);
            // The count is the same whether the tail was kept or not, because none of the tails
            // ends with a line break.
            EXPECT_EQ(t.consumed_bytes(), head.size());
        }
    }
}

TEST(ConvergenceTable, HeaderOnlyGivesNoRows) {
    // A header without a line break is accepted when the wanted columns are there, and the
    // byte-order mark does not become part of the name PAR.
    for (const char* bytes : {"PAR;VALUE", "PAR;VALUE\r\n", "\xEF\xBB\xBFPAR;VALUE\n\n"}) {
        const ConvergenceTable t =
            parse_convergence_table(bytes, "t.grf", {Column::par, Column::value});
        EXPECT_EQ(t.row_count(), 0u);
    }
    // A line with just a space counts as blank. This message differs from the one for a file of
    // zero bytes, which FailuresNameTheFileAndWhere checks.
    EXPECT_THAT(error_of([] { (void)parse_convergence_table("\r\n \n", "t.grf", {Column::par}); }),
                HasSubstr("t.grf: the file holds only blank lines"));
}

} // namespace
} // namespace convdiag
