/*
 * Checks that a UTF-8 name survives conversion to a path and back, in memory and through a
 * directory listing.
 */
#include "base/core/fs_text.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace convdiag {
namespace {

TEST(FsText, NonAsciiPathsRoundTripThroughTheFileSystem) {
    const std::string name = "Jiří Novák $001$064.AN1000001 😀";
    EXPECT_EQ(from_fs_path(to_fs_path(name)), name);

    const test::UniqueFolder dir("convdiag fs Ž ");
    // The temporary stream closes at the end of this statement, before the folder is listed.
    std::ofstream(dir.path() / to_fs_path(name)) << "x";
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        found = found || from_fs_path(entry.path().filename()) == name;
    EXPECT_TRUE(found);
}

} // namespace
} // namespace convdiag
