/*
 * Checks `open_log_file` against a temporary folder, with a recorder in place of a real opener, so
 * no program is launched. Each test passes in the recorder's function, then looks at the paths it
 * collected or at the text of the `Error` thrown. The recorder's preset answer decides whether
 * opening appears to succeed.
 */
#include "logs/core/log_file.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace convdiag;

namespace {

struct RecordingOpener {
    std::vector<std::string> opened;
    // Unset means the opening succeeded; a text is the failure, expected back word for word as the
    // `Error` message.
    std::optional<std::string> answer;

    // The function returned captures `this`, so the recorder must outlive it and stay in place.
    FileOpener opener() {
        return [this](const std::string& path) {
            opened.push_back(path);
            return answer;
        };
    }
};

class LogFileTest : public ::testing::Test {
  protected:
    // `NL_02` is deliberately not created: the not-found test needs a path whose folder is missing
    // too.
    void SetUp() override {
        fs::create_directories(dir_ / "NL_01");
        std::ofstream(dir_ / "NL_01" / "$001$064.LOG") << "log";
    }

    const test::UniqueFolder folder_{"convdiag-log-file-"};
    // Initialised from `folder_`, so it must stay declared after it.
    const fs::path dir_ = folder_.path();
};

TEST_F(LogFileTest, an_existing_file_or_folder_is_handed_over_unchanged) {
    for (const std::string& path : std::vector<std::string>{
             from_fs_path(dir_ / "NL_01" / "$001$064.LOG"), from_fs_path(dir_ / "NL_01")}) {
        RecordingOpener open;
        open_log_file(path, open.opener());
        // Comparing the whole list also proves that the opener ran exactly once.
        EXPECT_EQ(open.opened, std::vector<std::string>{path});
    }
}

TEST_F(LogFileTest, nothing_at_the_path_is_file_not_found_and_opens_nothing) {
    const std::vector<std::string> paths = {from_fs_path(dir_ / "NL_01" / "deleted.LOG"),
                                            from_fs_path(dir_ / "NL_02" / "$001$064.LOG"),
                                            "Generate or insert the base 'TEMP' path here"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        RecordingOpener open;
        try {
            open_log_file(path, open.opener());
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "File not found: " + path);
        }
        EXPECT_TRUE(open.opened.empty());
    }
}

TEST_F(LogFileTest, the_openers_failure_is_the_description) {
    RecordingOpener open;
    open.answer = "xdg-open could not be started: No such file or directory";
    try {
        open_log_file(from_fs_path(dir_ / "NL_01" / "$001$064.LOG"), open.opener());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "xdg-open could not be started: No such file or directory");
    }
}

} // namespace
