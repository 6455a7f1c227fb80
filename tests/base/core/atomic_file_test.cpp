#include "base/core/atomic_file.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "tests/support/temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

std::size_t entries(const std::string& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(to_fs_path(folder)), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesAnExistingFileOnlyWithACompleteOne) {
    test::TempTree tree;
    const std::string target = tree.file("out.csv", "old");
    write_bytes_atomically(target, "new;1\r\n");
    EXPECT_EQ(contents(target), "new;1\r\n");
    EXPECT_EQ(entries(tree.base()), 1u);

    // A writer that fails half-way leaves the old file and nothing else.
    EXPECT_THROW(write_file_atomically(target,
                                       [](const std::string& temporary) {
                                           std::ofstream(to_fs_path(temporary)) << "half";
                                           throw Error("drawing failed");
                                       }),
                 Error);
    EXPECT_EQ(contents(target), "new;1\r\n");
    EXPECT_EQ(entries(tree.base()), 1u);
}

TEST(AtomicFile, WritesTheTemporaryBesideTheTarget) {
    test::TempTree tree;
    const std::string target = tree.path("ř.png");
    std::string seen;
    write_file_atomically(target, [&](const std::string& temporary) {
        seen = temporary;
        std::ofstream(to_fs_path(temporary)) << "x";
    });
    EXPECT_EQ(to_fs_path(seen).parent_path(), to_fs_path(target).parent_path());
    EXPECT_NE(seen, target);
    EXPECT_FALSE(fs::exists(to_fs_path(seen)));
    EXPECT_EQ(contents(target), "x");
}

TEST(AtomicFile, RefusesAPlaceWhereNoFileCanBe) {
    test::TempTree tree;
    const std::string plain = tree.file("plain.txt", "x");
    tree.folder("taken.csv");
    struct Case {
        std::string path;
        const char* why;
    };
    for (const Case& c : {Case{tree.path("missing/out.csv"), "does not exist"},
                          Case{plain + "/out.csv", "is not a folder"},
                          Case{tree.path("taken.csv"), "a folder of that name"}}) {
        SCOPED_TRACE(c.path);
        try {
            write_bytes_atomically(c.path, "x");
            FAIL() << "written";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("Cannot write " + c.path));
            EXPECT_THAT(e.what(), HasSubstr(c.why));
        }
    }
    EXPECT_EQ(entries(tree.base()), 2u);
}

TEST(AtomicFile, AWriterThatWritesNothingIsAFailure) {
    test::TempTree tree;
    EXPECT_THROW(write_file_atomically(tree.path("out.pdf"), [](const std::string&) {}), Error);
    EXPECT_EQ(entries(tree.base()), 0u);
}

} // namespace
} // namespace convdiag
