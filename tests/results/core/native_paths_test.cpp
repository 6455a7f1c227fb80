#include "results/core/result_tree.h"

#include <gtest/gtest.h>

namespace convdiag {
namespace {

TEST(NativePaths, WindowsBuildJoinsWithBackslashesByDefault) {
    static_assert(native_separator == '\\');
    EXPECT_EQ(info_folder("C:\\T", "3"), "C:\\T\\$003$064.EP_Model_1\\Info");
    EXPECT_EQ(an_file_path("C:\\Users\\Jiří Novák\\Temp\\", "1", "4000001"),
              "C:\\Users\\Jiří Novák\\Temp\\$001$064.EP_Model_1\\Info\\$001$064.AN4000001");
    // A base picked in a dialog may come with forward slashes; no separator is doubled.
    EXPECT_EQ(project_folder("C:/T/", "1"), "C:/T/$001$064.EP_Model_1");
    EXPECT_EQ(sm_log_file_path(parent_path("C:\\T\\$001$064.EP_Model_1\\NL 01")),
              "C:\\T\\$001$064.EP_Model_1\\$001$064.sm_log");
    EXPECT_EQ(parent_path("C:\\NL"), "C:\\");
}

} // namespace
} // namespace convdiag
