/*
 * Checks that UTF-8 names with accented letters and an emoji survive the conversion to a path and
 * back, both in memory and after a directory listing returns them.
 */
#include "base/core/fs_text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace convdiag {
namespace {

TEST(FsText, NonAsciiPathsRoundTripThroughTheFileSystem) {
    const std::string name = "Jiří Novák $001$064.AN1000001 😀";
    EXPECT_EQ(from_fs_path(to_fs_path(name)), name);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / to_fs_path("convdiag fs Ž");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / to_fs_path(name)) << "x";
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        found = found || from_fs_path(entry.path().filename()) == name;
    // The folder is removed before the result is checked, so a failure leaves nothing behind.
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(found);
}

} // namespace
} // namespace convdiag
