// What only a POSIX system lets a test make: a disk that fills (a file size limit does
// the same to a writer as a full disk, with no mount), a FIFO, and a signal.

#include "base/core/atomic_file.h"
#include "base/core/files.h"
#include "base/core/fs_text.h"
#include "tests/support/temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace convdiag {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string contents(const std::string& path) {
    std::ifstream in(to_fs_path(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(to_fs_path(folder)))
        names.push_back(from_fs_path(entry.path().filename()));
    return names;
}

/// Lets no file grow past `bytes` while it lives, with SIGXFSZ ignored so that a write
/// past it fails with EFBIG as a write to a full disk fails with ENOSPC; puts both back.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit before_{};
    void (*old_handler_)(int) = SIG_DFL;
};

TEST(AtomicFilePosix, AFileTheDiskHasNoRoomForIsNotWrittenAtAll) {
    test::TempTree tree;
    const std::string old_target = tree.file("old.png", "old");
    const std::string new_target = tree.path("new.png");
    // Larger than the limit, so that the first write is cut short, not refused.
    const std::string bytes(64 * 1024, 'x');
    for (const std::string& target : {old_target, new_target}) {
        SCOPED_TRACE(target);
        std::string why;
        {
            const FileSizeLimit full(1000);
            try {
                write_bytes_atomically(target, bytes);
            } catch (const WriteError& e) {
                why = e.what();
            }
        }
        EXPECT_THAT(why, HasSubstr("Cannot write " + target + ": "));
        EXPECT_THAT(why, HasSubstr("larger than the system allows"));
    }
    EXPECT_EQ(contents(old_target), "old");
    EXPECT_THAT(entries(tree.base()), ::testing::ElementsAre("old.png"));
}

TEST(AtomicFilePosix, AFifoOrADeviceIsNeverReplaced) {
    test::TempTree tree;
    const std::string fifo = tree.path("graph.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [target, kind] : {std::pair<std::string, std::string>{fifo, "a FIFO"},
                                       {"/dev/null", "a character device"}}) {
        SCOPED_TRACE(target);
        try {
            write_bytes_atomically(target, "x");
            FAIL() << "written";
        } catch (const WriteError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Cannot write " + target + ": " + kind));
            EXPECT_THAT(e.what(), HasSubstr("not a file"));
        }
    }
    EXPECT_TRUE(fs::is_fifo(to_fs_path(fifo)));
    EXPECT_EQ(entries(tree.base()).size(), 1u);
}

TEST(AtomicFilePosix, AnInterruptRemovesTheFileBeingWrittenAndEndsTheProgram) {
    test::TempTree tree;
    const std::string temporary = tree.file(".convdiag-0123456789abcdef.tmp.png", "half");
    const std::string kept = tree.file("kept.png", "kept");
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        std::ofstream(to_fs_path(temporary)) << "half";
        EXPECT_EXIT(
            {
                install_interrupt_cleanup();
                remove_on_interrupt(kept);
                remove_on_interrupt(temporary);
                std::raise(number);
            },
            ::testing::KilledBySignal(number), "");
        EXPECT_FALSE(fs::exists(to_fs_path(temporary)));
        EXPECT_EQ(contents(kept), "kept");
    }
    // Once forgotten, the file stays.
    EXPECT_EXIT(
        {
            install_interrupt_cleanup();
            remove_on_interrupt(kept);
            forget_on_interrupt();
            std::raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(contents(kept), "kept");
}

} // namespace
} // namespace convdiag
