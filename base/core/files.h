#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// What tells one file from another under the same path: on Windows the volume serial
/// number and file index, elsewhere the device and inode numbers.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// What a look at a file tells without reading its content: whether something is there,
/// which file it is, its size and its times. Two looks that give equal stamps saw the same
/// file unchanged as far as the system can tell; any difference means "read it again".
/// A file deleted and written again can get the old identity at once (ext4 hands a freed
/// inode number straight back), so the identity alone never proves it is the same file:
/// the change time (POSIX ctime, set by the system on every write, rename or new file,
/// and never by a program) or the creation time (Windows) comes with it, to the
/// nanosecond or 100 ns the system keeps.
struct FileStamp {
    bool exists = false;
    FileIdentity identity;
    std::uint64_t size = 0;       ///< 0 for anything but a regular file
    std::int64_t modified_ns = 0; ///< last write, ns since 1970
    std::int64_t changed_ns = 0;  ///< POSIX: last status change; Windows: creation
    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    /// The last write in ms since 1970, as the overview shows it.
    std::int64_t modified_ms() const { return modified_ns / 1'000'000; }
};

/// Returns the stamp of what is at `path` (UTF-8), a file or a folder; a missing path or
/// any failure gives a stamp that does not exist. Never throws; reads no content (on
/// Windows the entry is opened for its attributes only, with every sharing mode, so a
/// writer is never stopped by it).
[[nodiscard]] FileStamp file_stamp(std::string_view path);

/// What is at a path, as far as reading it goes.
struct PathStatus {
    enum class Kind {
        missing,     ///< nothing is there (or a folder on the way is missing)
        file,        ///< a regular file
        folder,      ///< a folder
        special,     ///< something a read could block on or never end: FIFO, device, socket
        unreachable, ///< the system could not look (no permission on the way, ...)
    };
    Kind kind = Kind::missing;
    /// special: what it is ("a FIFO (named pipe)"); unreachable: the system's reason.
    std::string detail;
};

/// Looks at the path (UTF-8) without opening anything there. On Windows the path may be
/// longer than MAX_PATH, relative, with forward slashes or with the \\?\ prefix.
PathStatus path_status(std::string_view path);

/// Returns the names of a folder's entries in the order the file system lists them (not
/// sorted), without "." and "..". Throws Error naming the folder when it cannot be listed:
/// a folder that could not be read is never an empty one.
std::vector<std::string> list_folder(std::string_view folder);

/// Renames the file `from` to `to`, replacing a file there in one step, and flushes the
/// change of the folder to the disk where the system allows. Returns the system's reason
/// when it cannot rename.
std::optional<std::string> replace_file(std::string_view from, std::string_view to);

/// Removes the file at `path` if it can; a failure is not reported.
void remove_file_quietly(std::string_view path);

/// How write_new_file ended.
struct NewFileWrite {
    enum class Outcome {
        written, ///< the file is there, complete and flushed to the disk
        taken,   ///< something is at the path already; it is left alone
        failed,  ///< nothing is left at the path
    };
    Outcome outcome = Outcome::written;
    std::string why; ///< failed: what went wrong ("the disk is full", ...)
};

/// Creates the file at `path` (UTF-8), which must not exist yet, writes `bytes` into it
/// and flushes it to the disk (fsync, FlushFileBuffers) before closing it. Every step is
/// checked: the writers of images and PDFs say nothing when the disk fills, so this is
/// where a short write is caught. A failure removes the file it made.
NewFileWrite write_new_file(std::string_view path, std::string_view bytes);

/// Says what a write that failed with the C library's error number `error` (errno) means
/// for the user: "the disk is full", ...
std::string write_failure_text(int error);

/// Returns why no file can be named `path` (UTF-8) for the length of its last part or of
/// the whole path, in the system's own limits (the folder's NAME_MAX bytes and PATH_MAX
/// elsewhere, 255 UTF-16 units per part on Windows), or nothing when both fit.
std::optional<std::string> name_length_problem(std::string_view path);

/// Makes SIGINT and SIGTERM (Ctrl+C, Ctrl+Break and a closing console on Windows) remove
/// the file named by remove_on_interrupt before the program ends as it would have without
/// this. A signal the program was started ignoring stays ignored. Called once, at start.
void install_interrupt_cleanup();

/// Names the one file to remove when the program is interrupted, until
/// forget_on_interrupt. The path is kept in a buffer made beforehand: the handler only
/// reads it, as a signal handler may.
void remove_on_interrupt(std::string_view path);

/// Stops removing the file named by remove_on_interrupt.
void forget_on_interrupt();

/// A file open for reading while this object lives, and no longer. SCIA Engineer writes,
/// renames, deletes and recreates its files while convdiag reads them: on Windows the file
/// is opened with every sharing mode (read, write and delete), so convdiag is never the
/// reason the analysis cannot replace its own file.
class InputFile {
  public:
    /// Opens the file at `path` (UTF-8). Throws Error naming the path when it cannot; on
    /// Windows a file another program holds without read sharing gives
    /// "<path>: is open in another program that allows no reading (SCIA Engineer may
    /// still be writing it)".
    explicit InputFile(std::string_view path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// Returns the size of the open file now (not that of its folder entry, which
    /// Windows updates lazily while another program writes).
    std::uint64_t size() const;

    /// Moves the read position to `offset` bytes from the start.
    void seek(std::uint64_t offset);

    /// Reads up to `count` bytes at the read position; returns how many, 0 at the end.
    std::size_t read(char* buffer, std::size_t count);

  private:
    [[noreturn]] void read_failed() const;

    std::string path_;
    std::intptr_t handle_ = -1;
};

} // namespace convdiag
