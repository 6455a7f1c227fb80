#pragma once

// Where the records (header and rows) of a GRF table begin and end, found by a plain
// scanner written apart from the reader, so the targets can tell which rows a prefix of a
// file must already hold.

#include <cstddef>
#include <string_view>
#include <vector>

namespace convdiag::fuzz {

struct GrfRecord {
    std::size_t begin = 0;
    std::size_t end = 0;         ///< after its line break, if it has one
    bool terminated = false;     ///< a line break ends it
    bool blank = false;          ///< only spaces and tabs before its line break
    bool open_quote = false;     ///< a quoted field runs to the end of the bytes
    bool break_in_quote = false; ///< a line break lies inside a quoted field
};

/// Returns the records of GRF bytes: a UTF-8 byte-order mark is skipped; fields end at ";"
/// or a line break (CR LF, LF or CR); a field that begins with '"' runs to the next '"' not
/// doubled, ";" and line breaks included, and then on to the field's end.
inline std::vector<GrfRecord> grf_records(std::string_view b) {
    const std::size_t n = b.size();
    auto after_break = [&](std::size_t at) {
        return at + (b[at] == '\r' && at + 1 < n && b[at + 1] == '\n' ? 2 : 1);
    };
    auto is_break = [](char c) { return c == '\r' || c == '\n'; };

    std::vector<GrfRecord> records;
    std::size_t pos = (n >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") ? 3 : 0;
    while (pos < n) {
        GrfRecord r;
        r.begin = pos;
        std::size_t q = pos;
        while (q < n && (b[q] == ' ' || b[q] == '\t'))
            ++q;
        if (q == n || is_break(b[q])) {
            r.blank = true;
            r.terminated = q < n;
            r.end = q < n ? after_break(q) : n;
            pos = r.end;
            records.push_back(r);
            continue;
        }
        for (;;) {
            if (pos < n && b[pos] == '"') {
                std::size_t k = pos + 1;
                bool closed = false;
                while (k < n) {
                    if (b[k] == '"') {
                        if (k + 1 < n && b[k + 1] == '"') {
                            k += 2;
                            continue;
                        }
                        closed = true;
                        ++k;
                        break;
                    }
                    if (is_break(b[k]))
                        r.break_in_quote = true;
                    ++k;
                }
                pos = k;
                if (!closed) {
                    r.open_quote = true;
                    break;
                }
            }
            while (pos < n && b[pos] != ';' && !is_break(b[pos]))
                ++pos;
            if (pos < n && b[pos] == ';') {
                ++pos;
                continue;
            }
            if (pos < n) {
                r.terminated = true;
                pos = after_break(pos);
            }
            break;
        }
        r.end = pos;
        records.push_back(r);
    }
    return records;
}

} // namespace convdiag::fuzz
