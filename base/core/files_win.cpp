#include "base/core/files.h"

#include "base/core/fs_text.h"

#include <windows.h>

namespace convdiag {

std::optional<FileIdentity> file_identity(std::string_view path) {
    // SCIA Engineer keeps the file open for writing: share everything, ask for no access
    // beyond the attributes.
    const HANDLE handle = CreateFileW(to_fs_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                            info.nFileIndexLow};
}

} // namespace convdiag
