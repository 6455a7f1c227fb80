#include "graphs/core/convergence_table.h"

#include "base/core/encoding.h"
#include "base/core/error.h"
#include "base/core/read_file.h"
#include "base/core/utf16.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

namespace convdiag {

namespace {

constexpr std::array<std::string_view, column_count> column_names = {
    "PAR", "PERCENT_FORCE", "VALUE", "ITER", "ID", "STEP", "NODE"};

constexpr std::size_t max_offset = (std::size_t{1} << 40) - 1;
constexpr std::size_t max_text_size = (std::size_t{1} << 23) - 1;

bool is_line_break(char c) {
    return c == '\n' || c == '\r';
}
bool is_blank_char(char c) {
    return c == ' ' || c == '\t';
}

/// Characters that end an unquoted field. NUL is among them only because the buffer is
/// NUL-terminated: it stops the scan at the end without a bounds check per byte.
struct StopTable {
    bool stop[256] = {};
    constexpr StopTable() {
        stop[static_cast<unsigned char>(';')] = true;
        stop[static_cast<unsigned char>('\n')] = true;
        stop[static_cast<unsigned char>('\r')] = true;
        stop[0] = true;
    }
};
constexpr StopTable stop_table;

/// Returns the position of the first ';', CR or LF at or after `p`, or `end`.
const char* find_field_end(const char* p, const char* end) {
    for (;;) {
        while (!stop_table.stop[static_cast<unsigned char>(*p)])
            ++p;
        if (*p != '\0' || p >= end)
            return p;
        ++p; // a NUL byte inside the file is ordinary text
    }
}

/// Returns how often `byte` occurs in [p, end), eight bytes at a time.
std::size_t count_byte(const char* p, const char* end, char byte) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(byte);
    std::size_t count = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t x = word ^ pattern; // zero bytes where `byte` was
        // The high bit of each byte is set exactly when that byte of x is zero.
        const std::uint64_t zero = ~(((x & low7) + low7) | x | low7);
        // Sums the flags by multiplication: std::popcount is a library call without -mpopcnt.
        count += static_cast<std::size_t>(((zero >> 7) * ones) >> 56);
    }
    for (; p < end; ++p)
        count += *p == byte;
    return count;
}

/// Returns the text made safe to quote in an error description: valid UTF-8 is kept,
/// control characters and invalid bytes are written as \xNN, long texts are cut.
std::string printable(std::string_view text) {
    constexpr std::size_t limit = 60;
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < limit) {
        const std::size_t character = utf8_character_size(text.substr(i));
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        if (c >= 0x80 && character > 0) {
            // one whole multi-byte character
            len = character;
            out.append(text.substr(i, len));
        } else if (c >= 0x80 || c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex_digits[c >> 4];
            out += hex_digits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        i += len;
    }
    if (i < text.size())
        out += "...";
    return out;
}

std::string hex_byte(unsigned char c) {
    return std::string("0x") + hex_digits[c >> 4] + hex_digits[c & 0xF];
}

enum class NumberFault { none, empty, not_number, not_finite, out_of_range };

/// Parses the plain decimals GRF files are made of ("87.5", "-0.00123456", "12") without
/// the general algorithm: with at most 15 significant digits and 22 decimals, the digits
/// and the power of ten are both exact doubles, so one division rounds correctly (the
/// fast path of Clinger's algorithm, which std::from_chars also takes). Returns false for
/// anything else, which then goes through std::from_chars.
bool parse_plain_decimal(const char* p, const char* end, double& value) {
    static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const auto is_digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    // Digit by digit in tight loops: every cell of a table goes through here. Leading zeros
    // are not significant; every digit after the first other one is.
    const char* const integer = p;
    while (p < end && *p == '0')
        ++p;
    const char* significant_from = p;
    std::uint64_t digits = 0; // wraps past 19 digits, but then the count below refuses it
    for (; p < end && is_digit(*p); ++p)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    bool seen_digit = p != integer;
    std::ptrdiff_t significant = p - significant_from;
    std::ptrdiff_t decimals = 0;
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        if (digits == 0)
            while (p < end && *p == '0')
                ++p;
        significant_from = p;
        for (; p < end && is_digit(*p); ++p)
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        significant += p - significant_from;
        decimals = p - fraction;
        seen_digit = seen_digit || p != fraction;
    }
    if (p != end || !seen_digit || significant > 15 || decimals > 22)
        return false;
    const double magnitude = static_cast<double>(digits) / powers_of_ten[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

/// Parses a whole cell as a finite double written with "." as decimal point, whatever the
/// locale. Spaces and tabs around the number and a leading '+' are allowed.
NumberFault parse_number(std::string_view cell, double& value) {
    std::size_t b = 0, e = cell.size();
    while (b < e && is_blank_char(cell[b]))
        ++b;
    while (e > b && is_blank_char(cell[e - 1]))
        --e;
    if (b == e)
        return NumberFault::empty;
    if (cell[b] == '+' && b + 1 < e && cell[b + 1] != '-')
        ++b;
    const char* first = cell.data() + b;
    const char* last = cell.data() + e;
    if (parse_plain_decimal(first, last, value))
        return NumberFault::none;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && ptr == last)
        return NumberFault::out_of_range;
    if (ec != std::errc{} || ptr != last)
        return NumberFault::not_number;
    if (!std::isfinite(value))
        return NumberFault::not_finite;
    return NumberFault::none;
}

/// Why a row cannot be taken. The first four may only mean that the last line is still
/// being written.
enum class FaultKind {
    none,
    too_few_fields,
    open_quote,
    not_number,
    bad_utf8,
    too_many_fields,
    too_long
};

bool may_be_in_flight(FaultKind kind) {
    return kind == FaultKind::too_few_fields || kind == FaultKind::open_quote ||
           kind == FaultKind::not_number || kind == FaultKind::bad_utf8;
}

} // namespace

std::string_view column_name(Column column) {
    return column_names[static_cast<std::size_t>(column)];
}

bool is_numeric(Column column) {
    return column == Column::percent_force || column == Column::value || column == Column::id ||
           column == Column::step;
}

std::span<const double> ConvergenceTable::numbers(Column column) const {
    return numbers_[static_cast<std::size_t>(column)];
}

std::string_view ConvergenceTable::text(Column column, std::size_t row) const {
    const TextRef ref = texts_[static_cast<std::size_t>(column)][row];
    const std::string& from = ref.unquoted() ? unquoted_ : bytes_;
    return std::string_view(from).substr(ref.offset(), ref.size());
}

/// Parses the buffer of a ConvergenceTable in one pass. Unquoted fields, by far the most
/// common, are taken as views of the buffer; only quoted fields whose text differs from
/// their bytes are copied.
class TableParser {
  public:
    static ConvergenceTable run(std::string bytes, std::string_view source, ColumnSet required) {
        ConvergenceTable table;
        table.bytes_ = std::move(bytes);
        TableParser(table, source, required).parse();
        return table;
    }

    /// The fields of one record, split as rows are (see record_fields).
    static std::vector<std::string> fields_of(std::string_view record) {
        ConvergenceTable scratch;
        scratch.bytes_ = std::string(record);
        TableParser parser(scratch, {}, {});
        parser.pos_ = parser.data_;
        std::vector<std::string> fields;
        std::string text;
        bool terminated = false, open_quote = false;
        parser.read_record(
            [&](std::size_t, const Field& f) { fields.emplace_back(parser.field_text(f, text)); },
            terminated, open_quote);
        return fields;
    }

    static void resume(ConvergenceTable& table, std::string_view more, std::string_view source) {
        if (!table.header_complete_) {
            std::string bytes = table.bytes_.substr(0, table.consumed_);
            bytes.append(more);
            table = run(std::move(bytes), source, table.columns_);
            return;
        }
        drop_unconsumed(table);
        try {
            table.bytes_.append(more);
            TableParser parser(table, source, table.columns_);
            parser.parse_more();
        } catch (...) {
            drop_unconsumed(table);
            throw;
        }
    }

    TableParser(ConvergenceTable& table, std::string_view source, ColumnSet required)
        : t_(table), source_(source), required_(required), data_(table.bytes_.data()),
          end_(data_ + table.bytes_.size()) {
        t_.columns_ = required;
    }

    void parse() {
        const std::string& bytes = t_.bytes_;
        if (bytes.size() > max_offset)
            fail_file("is too large to read (" + std::to_string(bytes.size()) + " bytes)");
        pos_ = data_;
        // Saved as "Unicode" by an editor, the header would read as columns of NUL bytes.
        if (const std::optional<std::string> sign = utf16_sign(bytes))
            fail_file("the file is " + *sign +
                      "; a GRF file is UTF-8 text (save it as UTF-8 to read it here)");
        if (bytes.size() >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0)
            pos_ += 3;
        if (pos_ == end_)
            fail_file("the file is empty; expected a header line naming the columns");
        skip_blank_lines();
        if (pos_ == end_)
            fail_file("the file holds only blank lines; expected a header line naming the columns");
        parse_header();
        reserve_rows();
        parse_rows();
    }

    /// Parses the rows after the table's consumed bytes, with the header it already read.
    void parse_more() {
        if (t_.bytes_.size() > max_offset)
            fail_file("is too large to read (" + std::to_string(t_.bytes_.size()) + " bytes)");
        action_ = t_.field_columns_;
        known_ = t_.field_known_;
        field_count_ = action_.size();
        header_line_ = t_.header_line_;
        line_ = t_.consumed_line_;
        pos_ = data_ + t_.consumed_;
        // A CR that ended the bytes read before may have been the first half of a CR LF.
        if (t_.consumed_ > 0 && data_[t_.consumed_ - 1] == '\r' && pos_ < end_ && *pos_ == '\n') {
            ++pos_;
            commit();
        }
        // No reserve_rows() here: reserving exactly what a small append needs would
        // reallocate the columns on every read; push_back grows them geometrically.
        parse_rows();
    }

  private:
    /// Returns the table to the rows that end before its consumed bytes.
    static void drop_unconsumed(ConvergenceTable& t) {
        for (std::size_t c = 0; c < column_count; ++c) {
            if (t.numbers_[c].size() > t.consumed_rows_)
                t.numbers_[c].resize(t.consumed_rows_);
            if (t.texts_[c].size() > t.consumed_rows_)
                t.texts_[c].resize(t.consumed_rows_);
        }
        if (t.places_.size() > t.consumed_rows_)
            t.places_.resize(t.consumed_rows_);
        t.rows_ = t.consumed_rows_;
        t.unquoted_.resize(t.consumed_unquoted_);
        t.bytes_.resize(t.consumed_);
        t.last_row_unterminated_ = false;
    }

    /// Marks everything up to pos_ as read for good: a later continuation starts here.
    void commit() {
        t_.consumed_ = offset(pos_);
        t_.consumed_line_ = line_;
        t_.consumed_rows_ = t_.rows_;
        t_.consumed_unquoted_ = t_.unquoted_.size();
    }

    void parse_rows() {
        while (pos_ < end_) {
            if (skip_blank_line())
                continue;
            if (!parse_row())
                break;
        }
    }

    struct Field {
        const char* begin; ///< raw bytes, quotes included
        const char* end;
        bool quoted;
    };

    struct Fault {
        FaultKind kind = FaultKind::none;
        std::size_t field = 0;
        std::string detail;
    };

    [[noreturn]] void fail_file(const std::string& what) const {
        throw Error(source_ + ": " + what);
    }
    [[noreturn]] void fail_line(std::size_t line, const std::string& what) const {
        throw Error(source_ + ": line " + std::to_string(line) + ": " + what);
    }

    std::size_t offset(const char* p) const { return static_cast<std::size_t>(p - data_); }

    /// Consumes a line break at pos_ (CR LF, LF or CR) and counts it.
    void take_line_break() {
        if (*pos_ == '\r' && pos_ + 1 < end_ && pos_[1] == '\n')
            ++pos_;
        ++pos_;
        ++line_;
    }

    /// Skips one line that is empty or holds only spaces and tabs; returns false (and
    /// moves nothing) for any other line. A blank last line without a line break is
    /// skipped without counting as consumed.
    bool skip_blank_line() {
        const char* p = pos_;
        while (p < end_ && is_blank_char(*p))
            ++p;
        if (p == end_) {
            pos_ = end_;
            return true;
        }
        if (!is_line_break(*p))
            return false;
        pos_ = p;
        take_line_break();
        commit();
        return true;
    }

    void skip_blank_lines() {
        while (pos_ < end_ && skip_blank_line()) {
        }
    }

    /// Scans a quoted field starting at pos_ (on its opening quote) and leaves pos_ on
    /// the character after it. Returns false when the quote is never closed.
    bool scan_quoted() {
        const char* p = pos_ + 1;
        for (;;) {
            const void* q = std::memchr(p, '"', static_cast<std::size_t>(end_ - p));
            const char* quote = q ? static_cast<const char*>(q) : end_;
            count_line_breaks(p, quote);
            if (!q) {
                pos_ = end_;
                return false;
            }
            p = quote + 1;
            if (p < end_ && *p == '"') {
                ++p; // "" stands for one quote
                continue;
            }
            break;
        }
        // Text after the closing quote belongs to the field, as written.
        pos_ = find_field_end(p, end_);
        return true;
    }

    void count_line_breaks(const char* p, const char* e) {
        for (; p < e; ++p) {
            if (*p == '\n')
                ++line_;
            else if (*p == '\r' && !(p + 1 < e && p[1] == '\n'))
                ++line_;
        }
    }

    /// Returns the text of a field: unquoted fields and quoted ones without "" or text
    /// after the closing quote are views of the buffer; others are built in `scratch`.
    std::string_view field_text(const Field& f, std::string& scratch) const {
        if (!f.quoted)
            return {f.begin, static_cast<std::size_t>(f.end - f.begin)};
        const char* p = f.begin + 1;
        const char* close = nullptr;
        bool escaped = false;
        for (const char* q = p; q < f.end; ++q) {
            if (*q == '"') {
                if (q + 1 < f.end && q[1] == '"') {
                    escaped = true;
                    ++q;
                    continue;
                }
                close = q;
                break;
            }
        }
        if (!escaped && close + 1 == f.end)
            return {p, static_cast<std::size_t>(close - p)};
        scratch.clear();
        for (const char* q = p; q < close; ++q) {
            scratch += *q;
            if (*q == '"')
                ++q;
        }
        scratch.append(close + 1, f.end);
        return scratch;
    }

    /// Reads one record (header or row) from pos_, calling `on_field(index, field)` for
    /// each field. Returns the number of fields; `terminated` tells whether a line break
    /// ended the record, `open_quote` whether a quote ran to the end of the buffer.
    template <class OnField>
    std::size_t read_record(OnField&& on_field, bool& terminated, bool& open_quote) {
        std::size_t index = 0;
        terminated = false;
        open_quote = false;
        for (;;) {
            Field f{pos_, nullptr, false};
            if (pos_ < end_ && *pos_ == '"') {
                f.quoted = true;
                if (!scan_quoted()) {
                    open_quote = true;
                    return index + 1;
                }
            } else {
                pos_ = find_field_end(pos_, end_);
            }
            f.end = pos_;
            on_field(index, f);
            ++index;
            if (pos_ >= end_)
                return index;
            if (*pos_ == ';') {
                ++pos_;
                continue;
            }
            take_line_break();
            terminated = true;
            return index;
        }
    }

    void parse_header() {
        header_line_ = line_;
        std::vector<std::string> names;
        std::string scratch;
        bool terminated = false, open_quote = false;
        read_record(
            [&](std::size_t, const Field& f) { names.emplace_back(field_text(f, scratch)); },
            terminated, open_quote);
        if (open_quote)
            fail_line(
                header_line_,
                "a quoted field opened on this line is not closed before the end of the file");
        field_count_ = names.size();
        action_.assign(field_count_, -1);
        known_.assign(field_count_, -1);
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t c = 0; c < column_count; ++c)
                if (names[i] == column_name(static_cast<Column>(c)))
                    known_[i] = static_cast<int>(c);
        for (std::size_t c = 0; c < column_count; ++c) {
            const auto column = static_cast<Column>(c);
            if (!required_.contains(column))
                continue;
            std::optional<std::size_t> found;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] != column_name(column))
                    continue;
                if (found)
                    fail_line(header_line_, "the header names the column \"" +
                                                std::string(column_name(column)) +
                                                "\" twice (fields " + std::to_string(*found + 1) +
                                                " and " + std::to_string(i + 1) + ")");
                found = i;
            }
            if (!found) {
                std::string listed;
                std::size_t i = 0;
                for (; i < names.size() && listed.size() < 200; ++i) {
                    listed += i ? ", \"" : "\"";
                    listed += printable(names[i]);
                    listed += '"';
                }
                if (i < names.size())
                    listed += ", ...";
                fail_line(header_line_, "the header has no column \"" +
                                            std::string(column_name(column)) +
                                            "\" (its columns: " + listed + ")");
            }
            action_[*found] = static_cast<int>(c);
        }
        t_.header_line_ = header_line_;
        t_.field_columns_ = action_;
        t_.field_known_ = known_;
        t_.header_fields_ = std::move(names);
        if (terminated) {
            t_.header_complete_ = true;
            commit();
        }
    }

    /// Reserves the columns for one row per remaining line, so that they never grow by
    /// doubling and briefly hold twice what they need.
    void reserve_rows() {
        const char* rest = pos_;
        const auto remaining = static_cast<std::size_t>(end_ - rest);
        std::size_t lines = count_byte(rest, end_, '\n');
        if (lines == 0)
            lines = count_byte(rest, end_, '\r');
        if (remaining > 0)
            ++lines;
        t_.places_.reserve(lines);
        for (std::size_t c = 0; c < column_count; ++c) {
            const auto column = static_cast<Column>(c);
            if (!required_.contains(column))
                continue;
            if (is_numeric(column))
                t_.numbers_[c].reserve(lines);
            else
                t_.texts_[c].reserve(lines);
        }
    }

    /// Checks and stores the cell of a column that was asked for; records the first fault.
    /// Nearly every cell of a real file is an unquoted plain decimal or a short ASCII text,
    /// taken here as take_any_cell would take it; the rest goes there.
    void take_cell(std::size_t index, const Field& f, Fault& fault, std::string& scratch) {
        const int action = action_[index];
        if (!f.quoted) {
            if (is_numeric(static_cast<Column>(action))) {
                // Without blanks or a '+' around it, parse_number reads the cell so.
                if (parse_plain_decimal(f.begin, f.end, row_numbers_[action]))
                    return;
            } else if (is_ascii(f.begin, f.end) &&
                       static_cast<std::size_t>(f.end - f.begin) <= max_text_size) {
                row_texts_[action] = ConvergenceTable::TextRef::make(
                    offset(f.begin), static_cast<std::size_t>(f.end - f.begin), false);
                return;
            }
        }
        take_any_cell(index, f, fault, scratch);
    }

    static bool is_ascii(const char* p, const char* end) {
        unsigned char any = 0;
        for (; p < end; ++p)
            any |= static_cast<unsigned char>(*p);
        return any < 0x80;
    }

    /// Checks and stores any cell of a column that was asked for; records the first fault.
    void take_any_cell(std::size_t index, const Field& f, Fault& fault, std::string& scratch) {
        const int action = action_[index];
        const auto column = static_cast<Column>(action);
        const std::string_view text = field_text(f, scratch);
        if (is_numeric(column)) {
            double value = 0;
            const NumberFault nf = parse_number(text, value);
            if (nf != NumberFault::none) {
                fault = {FaultKind::not_number, index, number_fault_text(nf, text)};
                return;
            }
            row_numbers_[action] = value;
            return;
        }
        const std::size_t valid = valid_utf8_prefix(text);
        if (valid != text.size()) {
            fault = {FaultKind::bad_utf8, index,
                     "the text is not valid UTF-8 (byte " +
                         hex_byte(static_cast<unsigned char>(text[valid])) + " at byte " +
                         std::to_string(valid + 1) + " of the cell)"};
            return;
        }
        if (text.size() > max_text_size) {
            fault = {FaultKind::too_long, index, "the cell is longer than 8 MiB"};
            return;
        }
        ConvergenceTable::TextRef ref;
        if (text.data() == scratch.data()) {
            ref = ConvergenceTable::TextRef::make(t_.unquoted_.size(), text.size(), true);
            t_.unquoted_.append(text);
        } else {
            ref = ConvergenceTable::TextRef::make(offset(text.data()), text.size(), false);
        }
        row_texts_[action] = ref;
    }

    /// Parses one row at pos_. Returns false when it was an unfinished last line, which
    /// is left out and ends the table.
    bool parse_row() {
        const char* row_begin = pos_;
        const std::size_t row_line = line_;
        const std::size_t unquoted_size = t_.unquoted_.size();
        Fault fault;
        std::string scratch;

        const char* row_end = row_begin;
        // Most fields are skipped or plain; keeping this check small lets it inline.
        auto on_field = [&](std::size_t index, const Field& f) {
            row_end = f.end;
            if (index < field_count_ && action_[index] >= 0 && fault.kind == FaultKind::none)
                take_cell(index, f, fault, scratch);
        };

        bool terminated = false, open_quote = false;
        const std::size_t fields = read_record(on_field, terminated, open_quote);

        // More fields than the header is final: appending cannot take one away, so it
        // outranks an open quote that alone would mean a line still being written.
        if (fields > field_count_)
            fault = {FaultKind::too_many_fields, 0, ""};
        else if (open_quote)
            fault = {FaultKind::open_quote, 0, ""};
        else if (fields < field_count_)
            fault = {FaultKind::too_few_fields, 0, ""};

        if (fault.kind != FaultKind::none) {
            if (!terminated && may_be_in_flight(fault.kind) && on_last_line(row_begin)) {
                t_.unquoted_.resize(unquoted_size);
                return false;
            }
            report(fault, row_line, fields);
        }
        // An unfinished last line is one rule for every reading: a cell that is not yet a
        // number or whole UTF-8 in a column this reading skips holds the line back too, as
        // it does for a reading that takes that column. Otherwise the graphs, the overview,
        // the report and a comparison of the same file at the same moment would count
        // different rows.
        if (!terminated && on_last_line(row_begin) && unfinished_in_skipped_cell(row_begin)) {
            t_.unquoted_.resize(unquoted_size);
            return false;
        }

        for (std::size_t c = 0; c < column_count; ++c) {
            if (!required_.contains(static_cast<Column>(c)))
                continue;
            if (is_numeric(static_cast<Column>(c)))
                t_.numbers_[c].push_back(row_numbers_[c]);
            else
                t_.texts_[c].push_back(row_texts_[c]);
        }
        place_row(row_begin, row_end, row_line);
        ++t_.rows_;
        if (terminated)
            commit();
        else
            t_.last_row_unterminated_ = true;
        return true;
    }

    /// True when a cell of the row at `row_begin`, in a column the header names but this
    /// reading skips, is not what that column holds: a number, or valid UTF-8 text. Reads
    /// the row again; only called for the last line, which has no line break.
    bool unfinished_in_skipped_cell(const char* row_begin) {
        const char* const pos = pos_;
        const std::size_t line = line_;
        pos_ = row_begin;
        bool unfinished = false;
        std::string scratch;
        bool terminated = false, open_quote = false;
        read_record(
            [&](std::size_t index, const Field& f) {
                if (unfinished || index >= field_count_ || action_[index] >= 0 || known_[index] < 0)
                    return;
                const std::string_view text = field_text(f, scratch);
                double value = 0;
                unfinished = is_numeric(static_cast<Column>(known_[index]))
                                 ? parse_number(text, value) != NumberFault::none
                                 : valid_utf8_prefix(text) != text.size();
            },
            terminated, open_quote);
        pos_ = pos;
        line_ = line;
        return unfinished;
    }

    /// Records where the row taken last lies: the file's bytes of its fields and its line.
    void place_row(const char* begin, const char* end, std::size_t line) {
        constexpr std::size_t most = std::numeric_limits<std::uint32_t>::max();
        if (line > most)
            fail_file("has more than " + std::to_string(most) + " lines");
        const auto size = static_cast<std::size_t>(end - begin);
        if (size > most)
            fail_line(line, "the row is longer than 4 GiB");
        t_.places_.push_back(
            {offset(begin), static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(line)});
    }

    /// True when no line break lies between `p` and the end of the buffer.
    bool on_last_line(const char* p) const { return std::find_if(p, end_, is_line_break) == end_; }

    static std::string number_fault_text(NumberFault nf, std::string_view text) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "..." + std::string&&.
        std::string quoted = "\"";
        quoted += printable(text);
        quoted += '"';
        switch (nf) {
        case NumberFault::empty:
            return "the cell is empty, expected a number";
        case NumberFault::not_finite:
            return quoted + " is not a finite number";
        case NumberFault::out_of_range:
            return quoted + " is out of the range of double-precision numbers";
        default:
            return quoted + " is not a number (numbers are written with \".\" as decimal point)";
        }
    }

    [[noreturn]] void report(const Fault& fault, std::size_t row_line, std::size_t fields) const {
        switch (fault.kind) {
        case FaultKind::open_quote:
            fail_line(row_line,
                      "a quoted field opened in this row is not closed before the end of the file");
        case FaultKind::too_many_fields:
        case FaultKind::too_few_fields:
            fail_line(row_line, "expected " + std::to_string(field_count_) +
                                    " fields as in the header (line " +
                                    std::to_string(header_line_) + "), found " +
                                    std::to_string(fields));
        default: {
            const auto column = static_cast<Column>(action_[fault.field]);
            throw Error(source_ + ": line " + std::to_string(row_line) + ", column \"" +
                        std::string(column_name(column)) + "\": " + fault.detail);
        }
        }
    }

    ConvergenceTable& t_;
    std::string source_;
    ColumnSet required_;
    const char* data_;
    const char* end_;
    const char* pos_ = nullptr;
    std::size_t line_ = 1;
    std::size_t header_line_ = 1;
    std::size_t field_count_ = 0;
    std::vector<int> action_; ///< per header field: the column it holds, or -1
    std::vector<int> known_;  ///< per header field: the column it names, asked for or not
    std::array<double, column_count> row_numbers_{};
    std::array<ConvergenceTable::TextRef, column_count> row_texts_{};
};

ConvergenceTable parse_convergence_table(std::string bytes, std::string_view source,
                                         ColumnSet required) {
    return TableParser::run(std::move(bytes), source, required);
}

std::vector<std::string> record_fields(std::string_view record) {
    return TableParser::fields_of(record);
}

void continue_convergence_table(ConvergenceTable& table, std::string_view more,
                                std::string_view source) {
    TableParser::resume(table, more, source);
}

std::string table_too_large_text(std::uintmax_t bytes) {
    return ": is too large to draw: " + std::to_string(bytes) + " bytes (" +
           std::to_string(bytes >> 20) + " MiB); convergence tables are drawn up to " +
           std::to_string(max_table_file_bytes >> 20) + " MiB";
}

ConvergenceTable read_convergence_table(std::string_view path, ColumnSet required) {
    return parse_convergence_table(read_whole_file(path, "a convergence table file",
                                                   max_table_file_bytes, table_too_large_text),
                                   path, required);
}

std::string printable_text(std::string_view text) {
    return printable(text);
}

} // namespace convdiag
