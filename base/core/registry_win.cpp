#include "base/core/registry.h"

#include "base/core/wide_text.h"

#include <windows.h>

#include <vector>

namespace convdiag {

RegistryRead read_current_user_string(std::string_view subkey, std::string_view value_name) {
    const std::wstring key = to_wide(subkey);
    const std::wstring name = to_wide(value_name);
    // RRF_NOEXPAND keeps "%USERPROFILE%\..." as stored; without it RegGetValueW refuses
    // REG_EXPAND_SZ values altogether.
    constexpr DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;

    DWORD size = 0;
    LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), flags, nullptr, nullptr, &size);
    std::vector<wchar_t> buffer;
    // The value may grow between asking its size and reading it; then ask again.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        // One unit more than asked for: an odd byte count still fits, and so does the
        // terminating NUL that RegGetValueW adds when the stored string lacks one.
        buffer.assign(size / sizeof(wchar_t) + 2, L'\0');
        size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), flags, nullptr,
                              buffer.data(), &size);
        if (status == ERROR_SUCCESS) {
            std::wstring_view text(buffer.data(), size / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0')
                text.remove_suffix(1);
            return {RegistryRead::Outcome::value, from_wide(text)};
        }
    }
    if (status == ERROR_FILE_NOT_FOUND)
        return {RegistryRead::Outcome::not_found, {}};
    return {RegistryRead::Outcome::failure, system_error_text(static_cast<unsigned long>(status))};
}

} // namespace convdiag
