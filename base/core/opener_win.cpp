#include "base/core/opener.h"

#include "base/core/fs_text.h"
#include "base/core/wide_text.h"

#include <windows.h>
// The shell and COM headers need <windows.h> before them.
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <system_error>

namespace convdiag {
namespace {

/// Returns what a ShellExecute result of 32 or less means. The codes are ShellExecute's
/// own (some equal Win32 error codes, some are SE_ERR_* only), so they are not handed to
/// FormatMessage unless unknown.
std::string shell_error_text(INT_PTR code) {
    switch (code) {
    case 0:
        return "The operating system is out of memory or resources.";
    case SE_ERR_FNF:
        return "The specified file was not found.";
    case SE_ERR_PNF:
        return "The specified path was not found.";
    case SE_ERR_ACCESSDENIED:
        return "The operating system denied access to the specified file.";
    case SE_ERR_OOM:
        return "There was not enough memory to complete the operation.";
    case ERROR_BAD_FORMAT:
        return "The .exe file is invalid (non-Win32 .exe or error in .exe image).";
    case SE_ERR_SHARE:
        return "A sharing violation occurred.";
    case SE_ERR_ASSOCINCOMPLETE:
        return "The file name association is incomplete or invalid.";
    case SE_ERR_DDETIMEOUT:
        return "The DDE transaction could not be completed because the request timed out.";
    case SE_ERR_DDEFAIL:
        return "The DDE transaction failed.";
    case SE_ERR_DDEBUSY:
        return "The DDE transaction could not be completed because other DDE transactions "
               "were being processed.";
    case SE_ERR_NOASSOC:
        return "There is no application associated with the given file name extension.";
    case SE_ERR_DLLNOTFOUND:
        return "The specified DLL was not found.";
    default:
        return system_error_text(static_cast<unsigned long>(code));
    }
}

} // namespace

std::optional<std::string> open_with_default_application(const std::string& path_utf8) {
    // to_fs_path holds the path in UTF-16 on Windows; absolute() resolves it against the
    // current folder with GetFullPathNameW, which also turns '/' into '\'. The shell is
    // never handed a path whose meaning would depend on where it looks next.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(to_fs_path(path_utf8), ec);
    if (ec)
        return "the absolute form of " + path_utf8 + " could not be found: " + ec.message();

    // Shell extensions that open a file type may be COM objects, so the shell wants COM
    // on the calling thread. Qt has already initialised it on the UI thread (S_FALSE
    // then); either way each successful call is balanced.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", absolute.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com))
        CoUninitialize();

    // ShellExecute returns an HINSTANCE only for compatibility; it is a number, and
    // anything above 32 means the request was handed over.
    const INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code > 32)
        return std::nullopt;
    return "the shell could not open " + from_fs_path(absolute) + ": " + shell_error_text(code);
}

} // namespace convdiag
