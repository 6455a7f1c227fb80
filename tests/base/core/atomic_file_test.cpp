/*
 * Checks writing a file by way of a temporary one in the same folder: the target must end up with
 * exactly the new bytes, and a place that cannot take a file must be refused with its path and the
 * reason. Each test works in a temporary tree of its own. What was written is read back through
 * contents(), while entries() counts what the folder holds, so a temporary left behind shows as
 * one entry too many.
 */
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

// Binary mode keeps the \r\n of the written text visible on Windows too. A file that cannot be
// opened gives an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(to_fs_path(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Counts files and folders directly inside the folder, not those further down.
std::size_t entries(const std::string& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(to_fs_path(folder)), fs::directory_iterator()));
}

/// A name of `bytes` bytes ending in ".csv", of two-byte letters as many as fit.
std::string name_of_bytes(std::size_t bytes) {
    std::string name;
    // The 2 is the next letter and the 4 is ".csv". For 255 bytes the loop stops at 250, one 'a'
    // fills the gap and the ending makes 255; for 250 it stops at 246 and needs no 'a'. The size
    // asked for must be at least 4, or the subtraction below wraps around.
    while (name.size() + 2 + 4 <= bytes)
        name += "ř";
    name.append(bytes - 4 - name.size(), 'a');
    return name + ".csv";
}

TEST(AtomicFile, ReplacesAnExistingFileWithTheNewOne) {
    test::TempTree tree;
    const std::string target = tree.file("out.csv", "old");
    write_bytes_atomically(target, "new;1\r\n");
    EXPECT_EQ(contents(target), "new;1\r\n");
    EXPECT_EQ(entries(tree.base()), 1u);
}

TEST(AtomicFile, TheTemporaryIsShortHiddenAndBesideTheTarget) {
    test::TempTree tree;
    struct Case {
        std::string name;
        std::string ending; ///< what the temporary's name ends in
    };
    // The target's extension is kept after .tmp, except where there is none or where, at 40
    // letters, it would break the length limit checked below.
    for (const Case& c : {Case{"ř.png", ".tmp.png"}, Case{name_of_bytes(250), ".tmp.csv"},
                          Case{"report", ".tmp"}, Case{"a." + std::string(40, 'x'), ".tmp"}}) {
        SCOPED_TRACE(c.name);
        const std::string target = tree.path(c.name);
        const std::string first = temporary_path_beside(target);
        const fs::path temporary = to_fs_path(first);
        EXPECT_EQ(temporary.parent_path(), to_fs_path(target).parent_path());
        const std::string name = from_fs_path(temporary.filename());
        EXPECT_EQ(name.front(), '.');
        EXPECT_LE(name.size(), 40u);
        EXPECT_TRUE(name.ends_with(c.ending)) << name;
        // Two calls for the same target must give different names, so that two writers do not
        // share a temporary.
        EXPECT_NE(temporary_path_beside(target), first);
    }
}

TEST(AtomicFile, NamesUpToTheLimitAreWritten) {
    test::TempTree tree;
    // 255 bytes is the usual limit for one name, so a temporary that added anything to the
    // target's name would not fit.
    for (const std::size_t bytes : {250u, 255u}) {
        const std::string target = tree.path(name_of_bytes(bytes));
        write_bytes_atomically(target, "x;1\r\n");
        EXPECT_EQ(contents(target), "x;1\r\n");
    }
    EXPECT_EQ(entries(tree.base()), 2u);
}

TEST(AtomicFile, RefusesAPlaceWhereNoFileCanBe) {
    test::TempTree tree;
    const std::string plain = tree.file("plain.txt", "x");
    tree.folder("taken.csv");
    struct Case {
        std::string path;
        const char* why;
    };
    // Deeper than any system allows a path: the folders need not exist to be refused.
    std::string deep = tree.path("");
    // Each round adds 201 bytes, until the path is past even the 32767 units Windows allows.
    while (deep.size() < 40000)
        deep += "/" + std::string(200, 'd');
    for (const Case& c :
         {Case{tree.path("missing/out.csv"), "does not exist"},
          Case{plain + "/out.csv", "is not a folder"},
          Case{tree.path("taken.csv"), "a folder of that name"},
          // Too long in bytes and in UTF-16 units alike.
          Case{tree.path(std::string(296, 'a') + ".csv"), "the file name is too long"},
          Case{deep + "/out.csv", "the path is too long"}}) {
        SCOPED_TRACE(c.path);
        try {
            write_bytes_atomically(c.path, "x");
            FAIL() << "written";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("Cannot write " + c.path));
            EXPECT_THAT(e.what(), HasSubstr(c.why));
        }
    }
    // Only plain.txt and the folder taken.csv are there, so no refused write left a temporary.
    EXPECT_EQ(entries(tree.base()), 2u);
}

} // namespace
} // namespace convdiag
