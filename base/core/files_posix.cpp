#include "base/core/files.h"

#include <string>
#include <sys/stat.h>

namespace convdiag {

std::optional<FileIdentity> file_identity(std::string_view path) {
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace convdiag
