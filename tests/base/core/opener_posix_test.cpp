#include "base/core/opener.h"

#include "base/core/fs_text.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace convdiag;

namespace {

#ifdef __APPLE__
constexpr const char* opener_command = "open";
#else
constexpr const char* opener_command = "xdg-open";
#endif

/// Puts a recording stand-in for the opener command first (and alone) on PATH. The
/// stand-in appends its argument count and each argument on a line of its own, after a
/// pause, so a caller that does not wait finds the record still empty; it exits with a
/// failure status, which the opener must not report.
class OpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = folder_.path();
        fs::create_directories(dir_ / "bin");
        record_ = dir_ / "record.txt";
        const fs::path script = dir_ / "bin" / opener_command;
        std::ofstream(script)
            << "#!/bin/sh\n"
               "/bin/sleep 0.2\n"
               "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '"
            << record_.string() << "'\nexit 3\n";
        fs::permissions(script, fs::perms::owner_all);

        if (const char* path = std::getenv("PATH"))
            saved_path_ = path;
        saved_cwd_ = fs::current_path();
        ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    }

    void TearDown() override {
        ::setenv("PATH", saved_path_.c_str(), 1);
        fs::current_path(saved_cwd_);
    }

    /// The lines the stand-in wrote: the argument count, then the arguments.
    std::vector<std::string> recorded() const {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Removed after TearDown has left it as the working folder.
    const test::UniqueFolder folder_{"convdiag-opener-"};
    fs::path dir_;
    fs::path record_;
    std::string saved_path_;
    fs::path saved_cwd_;
};

TEST_F(OpenerTest, hands_the_absolute_path_over_as_one_argument) {
    // Names a shell would split, expand or run, and one outside ASCII.
    const std::vector<std::string> names = {
        "analysis 01.LOG", "it's \"quoted\".LOG",
        "a;rm -rf x.LOG",  "$HOME and $(id).LOG",
        "`id`.LOG",        "Anal\xC3\xBDza \xE2\x80\x94 \xC5\xA1\xC4\x8D.LOG"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        fs::remove(record_);
        const std::string path = from_fs_path(dir_) + "/" + name;
        std::ofstream(to_fs_path(path)) << "log";

        EXPECT_EQ(open_with_default_application(path), std::nullopt);
        EXPECT_EQ(recorded(), (std::vector<std::string>{"1", path}));
    }
}

TEST_F(OpenerTest, a_relative_name_that_looks_like_an_option_is_made_absolute) {
    fs::current_path(dir_);
    std::ofstream(dir_ / "-x.LOG") << "log";

    EXPECT_EQ(open_with_default_application("-x.LOG"), std::nullopt);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"1", from_fs_path(dir_) + "/-x.LOG"}));
}

TEST_F(OpenerTest, an_opener_that_cannot_start_is_described) {
    ::setenv("PATH", (dir_ / "empty").c_str(), 1);
    const std::optional<std::string> failure = open_with_default_application(from_fs_path(dir_));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(opener_command), std::string::npos) << *failure;
    EXPECT_TRUE(recorded().empty());
}

} // namespace
