#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace convdiag {

/// What tells one file from another under the same path: on Windows the volume serial
/// number and file index, elsewhere the device and inode numbers.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// Returns the identity of the file at `path` (UTF-8), or nothing when the system cannot
/// tell it (the file is missing or cannot be opened).
[[nodiscard]] std::optional<FileIdentity> file_identity(std::string_view path);

} // namespace convdiag
