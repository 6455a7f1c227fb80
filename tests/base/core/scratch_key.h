#pragma once

#include "base/core/wide_text.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace convdiag::testing {

/// A key under HKEY_CURRENT_USER that a test creates and removes again. Only the part of
/// the path that did not exist is created, and only that part is removed, so running the
/// tests on a machine with SCIA Engineer installed leaves its keys alone. When the whole
/// key exists already, owned() is false and the test must not write into it.
class ScratchKey {
  public:
    explicit ScratchKey(std::string_view path_utf8) : path_(to_wide(path_utf8)) {
        for (std::size_t end = path_.find(L'\\');; end = path_.find(L'\\', end + 1)) {
            const std::wstring prefix = path_.substr(0, end);
            if (!exists(prefix)) {
                root_ = prefix;
                break;
            }
            if (end == std::wstring::npos)
                return;
        }
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr) == ERROR_SUCCESS)
            RegCloseKey(key);
        else
            root_.clear();
    }
    ~ScratchKey() {
        if (!root_.empty())
            RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    bool owned() const { return !root_.empty(); }
    /// The first key of the path that this object created (and removes).
    const std::wstring& root() const { return root_; }

    /// Stores a value of any type, bytes as given (no terminating NUL is added).
    bool set(std::string_view name_utf8, DWORD type, const void* data, std::size_t bytes) const {
        return RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), to_wide(name_utf8).c_str(), type,
                               data, static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
    }
    /// Stores a REG_SZ or REG_EXPAND_SZ value with its terminating NUL, as regedit does.
    bool set_string(std::string_view name_utf8, DWORD type, std::wstring_view text) const {
        const std::wstring stored(text);
        return set(name_utf8, type, stored.c_str(), (stored.size() + 1) * sizeof(wchar_t));
    }

    static bool exists(const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

  private:
    std::wstring path_;
    std::wstring root_;
};

} // namespace convdiag::testing
