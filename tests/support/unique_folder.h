#pragma once

// The one way a test makes a folder for its files. Suites run many at once, and two runs
// of the same suite (the debug and the sanitizer builds side by side) start in the same
// instant: a folder named after the clock, a test's name or a fixed text is then shared,
// and one test's cleanup deletes another's files. So the folder is created atomically
// under a name nobody holds yet, and only the object that created it removes it.

#include "base/core/fs_text.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <stdlib.h>
#endif

namespace convdiag::test {

/// A fresh, empty folder in the system's temporary folder, removed with the object. The
/// name starts with `prefix` (UTF-8 text; non-ASCII letters in it test how paths are
/// encoded) and ends with characters that make it unique.
class UniqueFolder {
  public:
    explicit UniqueFolder(std::string_view prefix = "convdiag ") : path_(create(prefix)) {}
    ~UniqueFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    UniqueFolder(const UniqueFolder&) = delete;
    UniqueFolder& operator=(const UniqueFolder&) = delete;

    /// The folder's path.
    const std::filesystem::path& path() const { return path_; }

    /// The folder's path as UTF-8 text.
    std::string text() const { return from_fs_path(path_); }

    /// The UTF-8 text of `relative` (UTF-8, '/' between parts) joined to the folder with
    /// the platform's separator. Makes nothing.
    std::string file(std::string_view relative) const {
        return from_fs_path((path_ / to_fs_path(relative)).make_preferred());
    }

  private:
    static std::filesystem::path create(std::string_view prefix) {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
#ifndef _WIN32
        // mkdtemp picks the name and creates the folder in one step.
        std::string pattern = (temp / to_fs_path(std::string(prefix) + "XXXXXX")).native();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(),
                                    "cannot create a test folder from " + pattern);
        return std::filesystem::path(pattern);
#else
        // No mkdtemp here: create_directory fails on a name taken already (by a folder or a
        // file), so a name that it creates is this object's own. The random part comes
        // from the system (MinGW's random_device asks rand_s); the counter keeps two
        // objects of one process apart even if it repeated itself.
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::string name(prefix);
            for (int i = 0; i < 10; ++i)
                name += letters[random() % (sizeof letters - 1)];
            name += "-" + std::to_string(counter++);
            const std::filesystem::path candidate = temp / to_fs_path(name);
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec))
                return candidate;
            if (ec && !std::filesystem::exists(candidate))
                throw std::filesystem::filesystem_error("cannot create a test folder", candidate,
                                                        ec);
        }
        throw std::runtime_error("cannot find a free name for a test folder in " +
                                 from_fs_path(temp));
#endif
    }

    std::filesystem::path path_;
};

} // namespace convdiag::test
