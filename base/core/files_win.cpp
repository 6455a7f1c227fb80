#include "base/core/files.h"

#include "base/core/error.h"
#include "base/core/native_path.h"
#include "base/core/wide_text.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace convdiag {
namespace {

/// Every sharing mode: SCIA Engineer may go on writing, and may rename or delete the file,
/// while convdiag has it open.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE as_handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

/// The errors that say nothing is at the path (or a folder on the way is missing).
bool means_missing(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return true;
    default:
        return false;
    }
}

/// Says what a failed create, write or flush means for the user.
std::string reason_of(DWORD code) {
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "the disk is full";
    case ERROR_FILENAME_EXCED_RANGE:
        return "the path is too long";
    default:
        return system_error_text(code);
    }
}

/// A name is at most 255 UTF-16 units on NTFS, FAT and ReFS; a path in its extended-length
/// form at most 32767.
constexpr std::size_t max_name_units = 255;
constexpr std::size_t max_path_units = 32767;

/// The file to remove on Ctrl+C: made before any event comes, written only while
/// disarmed. The handler runs on a thread of its own, so the flag orders the two.
constexpr std::size_t interrupt_path_units = max_path_units + 1;
wchar_t interrupt_path[interrupt_path_units];
std::atomic<bool> interrupt_armed{false};

BOOL WINAPI on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        if (interrupt_armed.load())
            DeleteFileW(interrupt_path);
    }
    // Not handled: the next handler, in the end the system's, ends the program as before.
    return FALSE;
}

} // namespace

FileStamp file_stamp(std::string_view path) {
    if (path.empty())
        return {};
    // Asks for no access beyond the attributes, and shares everything; a folder opens only
    // with backup semantics.
    const HANDLE handle =
        CreateFileW(native_path(path).c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!ok)
        return {};
    // FILETIME counts 100 ns from 1601; the stamp counts ns from 1970.
    auto ns = [](const FILETIME& t) {
        const std::int64_t ticks = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
        return (ticks - 116444736000000000LL) * 100;
    };
    FileStamp stamp;
    stamp.exists = true;
    stamp.identity = {info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified_ns = ns(info.ftLastWriteTime);
    stamp.changed_ns = ns(info.ftCreationTime);
    return stamp;
}

PathStatus path_status(std::string_view path) {
    if (path.empty())
        return {PathStatus::Kind::missing, {}};
    // Reads the folder entry; the file itself is not opened, so a writer that shares
    // nothing does not stop it.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(native_path(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        if (means_missing(code))
            return {PathStatus::Kind::missing, {}};
        return {PathStatus::Kind::unreachable, system_error_text(code)};
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {PathStatus::Kind::folder, {}};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
        return {PathStatus::Kind::special, "a device"};
    return {PathStatus::Kind::file, {}};
}

std::vector<std::string> list_folder(std::string_view folder) {
    auto failure = [&](DWORD code) {
        return Error(std::string(folder) + ": cannot list the folder (" + system_error_text(code) +
                     ")");
    };
    // FindFirstFileExW opens the folder with every sharing mode, and the handle is closed
    // before this returns.
    const std::wstring pattern = native_join(native_path(folder), L"*");
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<std::string> names;
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // A drive's root folder has no "." or "..": nothing matches in an empty one.
        if (code == ERROR_FILE_NOT_FOUND && path_status(folder).kind == PathStatus::Kind::folder)
            return names;
        throw failure(code);
    }
    DWORD code = ERROR_NO_MORE_FILES;
    do {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(from_wide(name));
        if (!FindNextFileW(find, &data)) {
            code = GetLastError();
            break;
        }
    } while (true);
    FindClose(find);
    if (code != ERROR_NO_MORE_FILES)
        throw failure(code);
    return names;
}

std::optional<std::string> replace_file(std::string_view from, std::string_view to) {
    if (MoveFileExW(native_path(from).c_str(), native_path(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return system_error_text(GetLastError());
}

void remove_file_quietly(std::string_view path) {
    DeleteFileW(native_path(path).c_str());
}

NewFileWrite write_new_file(std::string_view path, std::string_view bytes) {
    // CREATE_NEW: a name another program took between the choice and now is never
    // written. FILE_SHARE_DELETE lets the interrupt handler delete the file while it is
    // still open here; it goes when the ending program closes it.
    const HANDLE handle = CreateFileW(native_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
            return {NewFileWrite::Outcome::taken, {}};
        return {NewFileWrite::Outcome::failed,
                "the file cannot be created there (" + reason_of(code) + ")"};
    }
    DWORD failure = ERROR_SUCCESS;
    while (!bytes.empty()) {
        const DWORD want =
            bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD put = 0;
        if (!WriteFile(handle, bytes.data(), want, &put, nullptr)) {
            failure = GetLastError();
            break;
        }
        if (put == 0) {
            failure = ERROR_DISK_FULL;
            break;
        }
        bytes.remove_prefix(put);
    }
    // Without the flush a full disk may show only when the system writes the file back,
    // after the rename has put it under its final name.
    if (failure == ERROR_SUCCESS && !FlushFileBuffers(handle))
        failure = GetLastError();
    if (!CloseHandle(handle) && failure == ERROR_SUCCESS)
        failure = GetLastError();
    if (failure == ERROR_SUCCESS)
        return {NewFileWrite::Outcome::written, {}};
    DeleteFileW(native_path(path).c_str());
    return {NewFileWrite::Outcome::failed, reason_of(failure)};
}

std::optional<std::string> name_length_problem(std::string_view path) {
    const std::wstring native = native_path(path);
    const std::size_t slash = native.find_last_of(L'\\');
    const std::size_t name =
        slash == std::wstring::npos ? native.size() : native.size() - slash - 1;
    if (name > max_name_units)
        return "the file name is too long (" + std::to_string(name) +
               " characters; the system allows at most " + std::to_string(max_name_units) + ")";
    if (native.size() > max_path_units)
        return "the path is too long (" + std::to_string(native.size()) +
               " characters; the system allows at most " + std::to_string(max_path_units) + ")";
    return std::nullopt;
}

void install_interrupt_cleanup() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void remove_on_interrupt(std::string_view path) {
    // Disarmed while the buffer changes, so the handler never reads half a name.
    interrupt_armed.store(false);
    const std::wstring native = native_path(path);
    if (native.size() >= interrupt_path_units)
        return;
    native.copy(interrupt_path, native.size());
    interrupt_path[native.size()] = L'\0';
    interrupt_armed.store(true);
}

void forget_on_interrupt() {
    interrupt_armed.store(false);
}

InputFile::InputFile(std::string_view path) : path_(path) {
    const HANDLE handle =
        CreateFileW(native_path(path).c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION)
            throw Error(path_ + ": is open in another program that allows no reading (SCIA "
                                "Engineer may still be writing it)");
        throw Error(path_ + ": cannot be opened for reading (" + system_error_text(code) + ")");
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

InputFile::~InputFile() {
    CloseHandle(as_handle(handle_));
}

void InputFile::read_failed() const {
    throw Error(path_ + ": could not be read (" + system_error_text(GetLastError()) + ")");
}

std::uint64_t InputFile::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(as_handle(handle_), &size))
        read_failed();
    return static_cast<std::uint64_t>(size.QuadPart);
}

void InputFile::seek(std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(as_handle(handle_), to, nullptr, FILE_BEGIN))
        read_failed();
}

std::size_t InputFile::read(char* buffer, std::size_t count) {
    const DWORD want = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!ReadFile(as_handle(handle_), buffer, want, &got, nullptr))
        read_failed();
    return got;
}

std::string write_failure_text(int error) {
    switch (error) {
    case ENOSPC:
        return reason_of(ERROR_DISK_FULL);
    case EFBIG:
        return "the file is larger than the system allows here";
    case EPIPE:
        return "the program reading the pipe has ended";
    default:
        return std::strerror(error);
    }
}

} // namespace convdiag
