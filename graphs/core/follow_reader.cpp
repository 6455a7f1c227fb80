#include "graphs/core/follow_reader.h"

#include "base/core/error.h"
#include "base/core/files.h"
#include "base/core/read_file.h"
#include "graphs/core/texts.h"

#include <algorithm>
#include <utility>

namespace convdiag {

namespace {

/// Reads `count` bytes at `offset`, fewer if the file is shorter.
std::string read_at(InputFile& in, std::size_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    in.seek(offset);
    std::size_t have = 0;
    while (have < count) {
        const std::size_t got = in.read(bytes.data() + have, count - have);
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have);
    return bytes;
}

/// Reads from `offset` to the end of the file as it is now; the writer may append while
/// this runs, and whatever arrived by the end is taken.
std::string read_from(InputFile& in, std::size_t offset, std::size_t expected) {
    in.seek(offset);
    std::string bytes;
    bytes.reserve(expected);
    char chunk[1 << 16];
    for (;;) {
        const std::size_t got = in.read(chunk, sizeof chunk);
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    return bytes;
}

bool adds_columns(ColumnSet required, ColumnSet optional) {
    return !((required | optional) == required);
}

ColumnSet without(ColumnSet set, Column left_out) {
    ColumnSet out;
    for (std::size_t c = 0; c < column_count; ++c) {
        const auto column = static_cast<Column>(c);
        if (column != left_out && set.contains(column))
            out = out | ColumnSet{column};
    }
    return out;
}

} // namespace

PurposeColumns purpose_columns(ReadPurpose purpose) {
    switch (purpose) {
    case ReadPurpose::force_graph:
        return {force_graph_columns, ColumnSet{Column::node}};
    case ReadPurpose::step_graph:
        // ID for the verdict's stiffness left, so that both graphs of a file say the same.
        return {step_graph_columns, ColumnSet{Column::id}};
    case ReadPurpose::summary:
        // ID picks each level's point for the stiffness left, as Graph #A labels it; a
        // table without it still has every other cell of its row.
        return {ColumnSet{Column::par, Column::percent_force, Column::value, Column::step},
                ColumnSet{Column::node, Column::id}};
    case ReadPurpose::report:
        // Graph #B draws NODE, but the report still shows Graph #A and the summary of a
        // table whose NODE column is broken: Graph #B alone then says why it is missing.
        return {force_graph_columns | ColumnSet{Column::step}, ColumnSet{Column::node}};
    case ReadPurpose::comparison:
        // The comparison's verdict names levels and analyses, never a node: checking and
        // keeping every row's NODE cell would slow the reading of each file for nothing.
        return {force_graph_columns, {}};
    }
    return {};
}

std::string optional_columns_warning(std::string_view why) {
    std::string text(texts::nodes_left_out);
    text += why;
    return text;
}

FollowReader::FollowReader(std::string path, ReadPurpose purpose)
    : FollowReader(std::move(path), purpose_columns(purpose).required,
                   purpose_columns(purpose).optional) {}

FollowReader::FollowReader(std::string path, ColumnSet required, ColumnSet optional)
    : path_(std::move(path)), required_(required),
      optional_(adds_columns(required, optional) ? optional : ColumnSet{}) {}

FollowRead FollowReader::restart(const FileStamp& stamp) {
    table_.reset();
    last_parsed_ = 0;
    if (!optional_.empty()) {
        try {
            table_ = read_convergence_table(path_, required_ | optional_);
            with_optional_ = true;
            warning_.clear();
        } catch (const Error& e) {
            std::string why = e.what();
            // ID serves the stiffness left only, which a table without it does without:
            // the nodes are still read and nothing is said.
            const ColumnSet without_id = without(optional_, Column::id);
            if (!(without_id == optional_) && adds_columns(required_, without_id)) {
                try {
                    table_ = read_convergence_table(path_, required_ | without_id);
                    with_optional_ = true;
                    warning_.clear();
                } catch (const Error& e2) {
                    why = e2.what();
                }
            }
            if (!table_) {
                // The required columns decide: when the table cannot be read without the
                // optional ones either, that failure is the one to report.
                table_ = read_convergence_table(path_, required_);
                with_optional_ = false;
                // Only the nodes' loss is told: ID serves the stiffness left alone.
                warning_ = adds_columns(required_, without_id) ? optional_columns_warning(why)
                                                               : std::string();
            }
        }
    } else {
        table_ = read_convergence_table(path_, required_);
        with_optional_ = false;
        warning_.clear();
    }
    stamp_ = stamp;
    last_parsed_ = table_->bytes().size();
    return FollowRead::restarted;
}

std::size_t FollowReader::written_bytes() const {
    const std::string_view bytes = table_->bytes();
    const std::size_t last = bytes.find_last_not_of('\0');
    return last == std::string_view::npos ? 0 : last + 1;
}

FollowRead FollowReader::read() {
    // The stamp is taken before the bytes: if the file is replaced in between, the next
    // read sees a new identity and starts again, never the other way round.
    const FileStamp stamp = file_stamp(path_);
    check_regular_file(path_, "a convergence table file");
    if (!table_)
        return restart(stamp);
    if (stamp.exists && stamp_.exists && stamp.identity != stamp_.identity)
        return restart(stamp);

    // Open only while the bytes are read, not while they are parsed or the file is read
    // again, with the sharing that lets the analysis go on writing, renaming and deleting
    // the file meanwhile: a file deleted while a reader has it open keeps its name until the
    // reader closes it (Windows before 10 1903), and the analysis may be waiting to create
    // it again.
    bool rewritten = false;
    std::optional<std::string> more;
    {
        InputFile in(path_);
        // The size of the open file, not of its directory entry: Windows updates the entry
        // lazily while another program writes the file.
        const auto size = static_cast<std::size_t>(in.size());
        // Opening the file refuses it by its size; a followed file that grows past that
        // says so the same way, rather than growing on without a word.
        if (size > max_table_file_bytes)
            throw Error(path_ + table_too_large_text(size));
        const std::string_view known = table_->bytes();
        const std::size_t consumed = table_->consumed_bytes();
        const std::size_t lead = std::min(consumed, lead_bytes);
        // The bytes just before the old end, where a rerun that begins like the old run
        // has long parted from it.
        const std::size_t tail_start = consumed - std::min(consumed - lead, tail_bytes);
        if (size < consumed || read_at(in, 0, lead) != known.substr(0, lead) ||
            read_at(in, tail_start, consumed - tail_start) !=
                known.substr(tail_start, consumed - tail_start)) {
            rewritten = true;
        } else {
            // What follows the last complete line is compared whole, whatever the size: a
            // last line rewritten in place, or a tail of NUL bytes (not written yet) filled
            // in, keeps the size and changes only these bytes.
            std::string after = read_from(in, consumed, size - consumed);
            if (consumed + after.size() > max_table_file_bytes)
                throw Error(path_ + table_too_large_text(consumed + after.size()));
            if (after != known.substr(consumed))
                more = std::move(after);
        }
    }
    if (rewritten)
        return restart(stamp);
    if (stamp.exists)
        stamp_ = stamp;
    if (!more) {
        last_parsed_ = 0;
        return FollowRead::unchanged;
    }
    last_parsed_ = more->size();
    try {
        continue_convergence_table(*table_, *more, path_);
    } catch (const Error&) {
        // Perhaps only an optional column broke in the new rows: read the whole file again,
        // which leaves it out with a warning, or reports the failure of a required one.
        if (!with_optional_)
            throw;
        return restart(stamp);
    }
    return FollowRead::appended;
}

bool still_growing(std::optional<std::int64_t> grew_ms, std::int64_t now_ms) {
    return grew_ms && now_ms - *grew_ms < growing_window_ms;
}

bool read_grew(const FollowReader& reader, FollowRead read, std::uint64_t held_before) {
    return read == FollowRead::appended ||
           (reader.has_table() && reader.written_bytes() > held_before);
}

} // namespace convdiag
