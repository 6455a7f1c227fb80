#include "base/core/opener.h"

#include "base/core/fs_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace convdiag {
namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

// Only the refusal is run: a file that exists would start whatever application is
// associated with it.
TEST(Opener, MissingFileIsRefusedWithTheAbsolutePathAndTheReason) {
    const std::string name = "no such folder Jiří\\$001$064.LOG";
    const std::string absolute = from_fs_path(std::filesystem::absolute(to_fs_path(name)));
    ASSERT_NE(absolute, name);
    EXPECT_THAT(open_with_default_application(name),
                Optional(HasSubstr("the shell could not open " + absolute + ": ")));
    EXPECT_THAT(open_with_default_application(name), Optional(HasSubstr("not found")));
}

TEST(Opener, PathWithoutAnAbsoluteFormIsNotHandedToTheShell) {
    EXPECT_THAT(open_with_default_application(""),
                Optional(HasSubstr("the absolute form of  could not be found: ")));
}

} // namespace
} // namespace convdiag
