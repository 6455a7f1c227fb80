#pragma once

// A throw-away SCIA Engineer TEMP tree for tests: the names SCIA Engineer uses carry '$',
// which git fixtures and shells handle badly, so the tests build the tree themselves.

#include "base/core/fs_text.h"
#include "tests/support/unique_folder.h"
#include "tests/support/utf16_text.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace convdiag::test {

/// A temporary base TEMP folder of its own (see UniqueFolder), removed with the object. Paths are
/// UTF-8 text relative to the base, with '/' between the parts.
class TempTree {
  public:
    TempTree() = default;
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    /// The base path as the user would type it.
    std::string base() const { return root_.text(); }

    /// The full path of a relative one, joined with the platform's separator.
    std::string path(std::string_view relative) const { return from_fs_path(full(relative)); }

    /// Writes a file (making its folders) and returns its full path.
    std::string file(std::string_view relative, std::string_view bytes = {}) const {
        const std::filesystem::path p = full(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return from_fs_path(p);
    }

    /// Writes an AN file holding this text into the project's Info folder; returns its path.
    std::string an_file(std::string_view name, std::string_view lines,
                        std::string_view project = "$001$064.EP_Model_1") const {
        return file(std::string(project) + "/Info/" + std::string(name), utf16le_with_bom(lines));
    }

    /// Makes a folder and returns its full path.
    std::string folder(std::string_view relative) const {
        const std::filesystem::path p = full(relative);
        std::filesystem::create_directories(p);
        return from_fs_path(p);
    }

  private:
    /// The relative path's '/' become the platform's separator, as the code under test
    /// joins with it.
    std::filesystem::path full(std::string_view relative) const {
        return (root_.path() / to_fs_path(relative)).make_preferred();
    }

    // The 'ř' keeps a letter outside ASCII in every path the tests hand to the code.
    UniqueFolder root_{"convdiag TEMP ř "};
};

/// Adds `bytes` at the end of the file at `path`, as SCIA Engineer adds rows to a file it
/// is writing.
inline void append(const std::string& path, std::string_view bytes) {
    std::ofstream(to_fs_path(path), std::ios::binary | std::ios::app)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Moves a file's or folder's time on by a second, as a later write would leave it: a test
/// writes faster than some file systems count time. MinGW's library cannot set a folder's
/// time (it opens folders as files); there, the file just written into the folder has
/// changed the folder's time already.
inline void touch_later(const std::string& path) {
    const auto p = to_fs_path(path);
    std::error_code ignored;
    std::filesystem::last_write_time(
        p, std::filesystem::last_write_time(p) + std::chrono::seconds(1), ignored);
}

} // namespace convdiag::test
