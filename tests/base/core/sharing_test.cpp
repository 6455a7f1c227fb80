#include "base/core/error.h"
#include "base/core/files.h"
#include "base/core/fs_text.h"
#include "base/core/read_file.h"
#include "base/core/wide_text.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/follow_reader.h"
#include "results/core/an_file.h"
#include "tests/support/unique_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace convdiag {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr const char* header = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";

std::string row(int iteration) {
    return "1;1;" + std::to_string(iteration) + ";1;" + std::to_string(iteration) + ";u;" +
           std::to_string(iteration) + ";0.5;N1\r\n";
}

/// A GRF file in its own folder under the Windows temp folder, and a stand-in for SCIA
/// Engineer's handle on it: written through the Windows API with the sharing the solver
/// uses, independently of the code under test.
class SharingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grf = from_fs_path(folder.path() / L"$001$064.GRF4000001");
        moved = from_fs_path(folder.path() / L"$001$064.GRF4000001.moved");
    }
    void TearDown() override {
        if (writer != INVALID_HANDLE_VALUE)
            CloseHandle(writer);
    }

    /// Opens the file as SCIA Engineer does while it computes: for writing, others may
    /// only read. Returns the system error, 0 when the open worked.
    DWORD open_writer(DWORD disposition = OPEN_ALWAYS) {
        writer = CreateFileW(to_wide(grf).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        return writer == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    void append(const std::string& bytes) {
        SetFilePointer(writer, 0, nullptr, FILE_END);
        DWORD written = 0;
        ASSERT_TRUE(
            WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }
    void close_writer() {
        CloseHandle(writer);
        writer = INVALID_HANDLE_VALUE;
    }

    // Removed after TearDown has closed the writer's handle.
    const test::UniqueFolder folder{"convdiag sharing ř "};
    std::string grf;
    std::string moved;
    HANDLE writer = INVALID_HANDLE_VALUE;
};

TEST_F(SharingTest, FileTheSolverHoldsForWritingIsReadAndFollowedAsItGrows) {
    ASSERT_EQ(open_writer(), 0u);
    append(std::string(header) + row(1));
    EXPECT_EQ(read_convergence_table(grf, force_graph_columns).row_count(), 1u);

    FollowReader follower(grf, force_graph_columns);
    EXPECT_EQ(follower.read(), FollowRead::restarted);
    append(row(2) + row(3));
    EXPECT_EQ(follower.read(), FollowRead::appended);
    EXPECT_EQ(follower.table().row_count(), 3u);
}

TEST_F(SharingTest, WhileConvdiagHasTheFileOpenTheSolverMayWriteRenameAndDeleteIt) {
    ASSERT_EQ(open_writer(), 0u);
    append(std::string(header) + row(1));
    close_writer();

    // The C library's default sharing (read and write, no delete) stopped every one of
    // these while a read was under way.
    InputFile reading(grf);
    ASSERT_EQ(open_writer(), 0u) << "the solver could not open the file for writing";
    append(row(2));
    close_writer();
    ASSERT_TRUE(MoveFileExW(to_wide(grf).c_str(), to_wide(moved).c_str(), 0))
        << "rename away: " << system_error_text(GetLastError());
    ASSERT_TRUE(MoveFileExW(to_wide(moved).c_str(), to_wide(grf).c_str(), 0))
        << "rename back: " << system_error_text(GetLastError());
    EXPECT_TRUE(DeleteFileW(to_wide(grf).c_str()))
        << "delete: " << system_error_text(GetLastError());

    // The open file still reads as it was; the handle goes with the object.
    std::string bytes(4096, '\0');
    bytes.resize(reading.read(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, std::string(header) + row(1) + row(2));
}

TEST_F(SharingTest, NoHandleIsLeftOpenAfterAReadOrAFailedRead) {
    ASSERT_EQ(open_writer(), 0u);
    append(std::string(header) + row(1) + "1;1;x");
    close_writer();
    FollowReader follower(grf, force_graph_columns);
    follower.read();
    EXPECT_THROW(read_utf16_lines(grf), Error); // not UTF-16: an odd number of bytes
    // Opening without any sharing works only when no one else has the file open.
    const HANDLE alone = CreateFileW(to_wide(grf).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE) << system_error_text(GetLastError());
    CloseHandle(alone);
}

TEST_F(SharingTest, FileHeldWithoutReadSharingIsNamedWithWhyForEveryReader) {
    ASSERT_EQ(open_writer(), 0u);
    append(std::string(header) + row(1));
    close_writer();
    FollowReader follower(grf, force_graph_columns);
    ASSERT_EQ(follower.read(), FollowRead::restarted);

    writer = CreateFileW(to_wide(grf).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const std::string why = grf + ": is open in another program that allows no reading (SCIA "
                                  "Engineer may still be writing it)";
    EXPECT_THAT([&] { (void)read_whole_file(grf, "a file"); }, ThrowsMessage<Error>(StrEq(why)));
    EXPECT_THAT([&] { follower.read(); }, ThrowsMessage<Error>(StrEq(why)));
    // The existence checks do not open the file: they still see it.
    EXPECT_EQ(path_status(grf).kind, PathStatus::Kind::file);
    close_writer();
    // Once the solver lets go, following goes on where it was.
    EXPECT_EQ(follower.read(), FollowRead::unchanged);
    EXPECT_EQ(follower.table().row_count(), 1u);
}

} // namespace
} // namespace convdiag
