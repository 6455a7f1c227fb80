#include "graphs/core/follow_reader.h"

#include "base/core/files.h"
#include "base/core/read_file.h"

#include <algorithm>
#include <utility>

namespace convdiag {

namespace {

/// Reads `count` bytes from the start of the file, fewer if the file is shorter.
std::string read_lead(InputFile& in, std::size_t count) {
    std::string bytes(count, '\0');
    in.seek(0);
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

} // namespace

FollowReader::FollowReader(std::string path, ColumnSet required)
    : path_(std::move(path)), required_(required) {}

FollowRead FollowReader::restart(std::optional<FileIdentity> identity) {
    table_.reset();
    identity_.reset();
    last_parsed_ = 0;
    table_ = read_convergence_table(path_, required_);
    identity_ = identity;
    last_parsed_ = table_->bytes().size();
    return FollowRead::restarted;
}

FollowRead FollowReader::read() {
    // The identity is taken before the bytes: if the file is replaced in between, the
    // next read sees a new identity and starts again, never the other way round.
    const std::optional<FileIdentity> identity = file_identity(path_);
    check_regular_file(path_, "a convergence table file");
    if (!table_)
        return restart(identity);
    if (identity && identity_ && *identity != *identity_)
        return restart(identity);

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
        const std::string_view known = table_->bytes();
        const std::size_t consumed = table_->consumed_bytes();
        const std::size_t lead_size = std::min(consumed, lead_bytes);
        if (size < known.size() || read_lead(in, lead_size) != known.substr(0, lead_size)) {
            rewritten = true;
        } else {
            if (identity)
                identity_ = identity;
            if (size > known.size()) {
                more = read_from(in, consumed, size - consumed);
                // A file cut back between the size check and the read is a rewrite, not an
                // append.
                rewritten = consumed + more->size() < known.size();
            }
        }
    }
    if (rewritten)
        return restart(identity);
    if (!more) {
        last_parsed_ = 0;
        return FollowRead::unchanged;
    }
    last_parsed_ = more->size();
    continue_convergence_table(*table_, *more, path_);
    return FollowRead::appended;
}

} // namespace convdiag
