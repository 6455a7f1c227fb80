// Damaged and unusual GRF files through the whole core request, file to figure
// description, for both graphs. The committed cases are in grf_cases.h; the cases that
// need a file system state (a 10 MB line, a file replaced between requests, a folder, no
// permission, a FIFO, a device) are made here. The handler level of the same cases is in
// tests/reliability/qt/.

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_reading.h"
#include "tests/reliability/grf_cases.h"
#include "tests/support/unique_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace convdiag {
namespace {

using reliability::GraphOutcome;
using reliability::GrfCase;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

enum class Graph { force, step };

FigureDescription request(Graph graph, const std::string& path) {
    return graph == Graph::force ? read_graph_figure({path, GraphKind::force, "u", "1", "BEM 012"})
                                 : read_graph_figure({path, GraphKind::step, "u", "1", "BEM 012"});
}

void expect_outcome(Graph graph, const std::string& path, const GraphOutcome& expected) {
    SCOPED_TRACE(graph == Graph::force ? "Graph #A" : "Graph #B");
    if (expected.error) {
        EXPECT_THAT([&] { request(graph, path); },
                    ThrowsMessage<Error>(StrEq(path + ": " + expected.error)));
        return;
    }
    const FigureDescription figure = request(graph, path);
    int points = 0;
    for (const SeriesPart& part : figure.parts)
        points += static_cast<int>(part.x.size());
    EXPECT_EQ(static_cast<int>(figure.parts.size()), expected.parts);
    EXPECT_EQ(points, expected.points);
    EXPECT_EQ(static_cast<int>(figure.labels.size()), expected.labels);
    // The note is always there, after the parts.
    ASSERT_EQ(figure.legend.size(), figure.parts.size() + 1);
    EXPECT_FALSE(figure.legend.back().colour.has_value());
}

class GrfInputs : public ::testing::TestWithParam<GrfCase> {};

TEST_P(GrfInputs, EndInTheGraphOrAClearError) {
    const GrfCase& c = GetParam();
    const std::string path = reliability::reliability_fixture(std::string(c.name) + ".grf");
    expect_outcome(Graph::force, path, c.force);
    expect_outcome(Graph::step, path, c.step);
}

INSTANTIATE_TEST_SUITE_P(Matrix, GrfInputs, ::testing::ValuesIn(reliability::grf_cases),
                         [](const ::testing::TestParamInfo<GrfCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(GrfInputs, QuotedFieldKeepsItsSemicolonAndLineBreak) {
    const FigureDescription figure =
        request(Graph::step, reliability::reliability_fixture("grf_quoted_field.grf"));
    ASSERT_EQ(figure.labels.size(), 4u);
    EXPECT_EQ(figure.labels[2].text, "12;\r\n\"A\"\n1.0");
}

/// A folder of its own per test, for the cases that need a file system state.
class GrfFiles : public ::testing::Test {
  protected:
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir / "unreadable.grf", std::filesystem::perms::owner_all, ec);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return from_fs_path(path);
    }
    static std::string fixture_bytes(const std::string& name) {
        std::ifstream in(reliability::reliability_fixture(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    const test::UniqueFolder folder{"convdiag-reliability-"};
    const std::filesystem::path dir = folder.path();
};

TEST_F(GrfFiles, TenMegabyteLine) {
    // One row whose NODE cell is 10 MB long: Graph #A does not read NODE; Graph #B refuses
    // a cell that long by name instead of drawing a label nobody can read.
    std::string bytes = fixture_bytes("grf_valid.grf");
    const std::size_t at = bytes.find(";0.00250;12\r\n") + 9;
    bytes.insert(at, std::string(10'000'000, '7'));
    const std::string path = write("long_line.grf", bytes);
    expect_outcome(Graph::force, path, reliability::regular_force);
    expect_outcome(Graph::step, path, {"line 6, column \"NODE\": the cell is longer than 8 MiB"});
}

TEST_F(GrfFiles, GigabyteFileIsRefusedByItsSize) {
    // A sparse file: 1 GiB long, no disk used. Drawn, a file this size would hold the
    // window for minutes and take over 10 GB of memory (docs/reliability.md).
    const std::string path = write("huge.grf", "");
    std::filesystem::resize_file(dir / "huge.grf", std::uintmax_t{1} << 30);
    const char* description = "is too large to draw: 1073741824 bytes (1024 MiB); convergence "
                              "tables are drawn up to 128 MiB";
    expect_outcome(Graph::force, path, {description});
    expect_outcome(Graph::step, path, {description});
}

TEST_F(GrfFiles, FileShrinksOrIsReplacedBetweenRequests) {
    // Nothing is cached: every request reads the file as it is at that moment.
    const std::string valid = fixture_bytes("grf_valid.grf");
    const std::string path = write("moving.grf", valid);
    expect_outcome(Graph::force, path, reliability::regular_force);

    write("moving.grf", valid.substr(0, valid.find("4000001;5;")));
    expect_outcome(Graph::force, path, {nullptr, 1, 2, 1});
    expect_outcome(Graph::step, path, {nullptr, 1, 2, 2});

    write("moving.grf", fixture_bytes("grf_nan.grf"));
    expect_outcome(Graph::step, path, {"line 6, column \"VALUE\": \"nan\" is not a finite number"});

    write("moving.grf", "");
    expect_outcome(Graph::force, path,
                   {"the file is empty; expected a header line naming the columns"});

    std::filesystem::remove(dir / "moving.grf");
    expect_outcome(Graph::step, path, {"the file does not exist"});
}

TEST_F(GrfFiles, FolderWhereAFileWasExpected) {
    std::filesystem::create_directory(dir / "$001$064.GRF4000001");
    const std::string path = from_fs_path(dir / "$001$064.GRF4000001");
    expect_outcome(Graph::force, path, {"is a folder, expected a convergence table file"});
    expect_outcome(Graph::step, path, {"is a folder, expected a convergence table file"});
}

TEST_F(GrfFiles, FileWithoutReadPermission) {
    const std::string path = write("unreadable.grf", fixture_bytes("grf_valid.grf"));
    std::filesystem::permissions(dir / "unreadable.grf", std::filesystem::perms::none);
    const char* description = "cannot be opened for reading (Permission denied)";
    if (::geteuid() != 0) {
        expect_outcome(Graph::force, path, {description});
        expect_outcome(Graph::step, path, {description});
        return;
    }
    // Root reads any file: read as the unprivileged user "nobody" in a child process. The
    // test folder is made for its owner alone: it is opened for passing through, so that
    // only the file's own bits stop the read.
    std::filesystem::permissions(
        dir, std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    auto message_of = [&](Graph graph) -> std::string {
        try {
            (void)request(graph, path);
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    };
    const std::string expected = path + ": " + description;
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(2);
            std::_Exit(message_of(Graph::force) == expected && message_of(Graph::step) == expected
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// What is not a regular file is refused before it is opened: a FIFO would block the read
// until a writer comes, and a device such as /dev/zero never ends one.
TEST_F(GrfFiles, FifoIsRefusedAtOnce) {
    const std::filesystem::path fifo = dir / "$001$064.GRF4000001";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string path = from_fs_path(fifo);
    const char* description =
        "is a FIFO (named pipe), not a regular file; expected a convergence table file";
    expect_outcome(Graph::force, path, {description});
    expect_outcome(Graph::step, path, {description});
}

TEST_F(GrfFiles, DeviceIsRefusedAtOnce) {
    ASSERT_TRUE(std::filesystem::exists("/dev/zero"));
    const char* description =
        "is a character device, not a regular file; expected a convergence table file";
    expect_outcome(Graph::force, "/dev/zero", {description});
    expect_outcome(Graph::step, "/dev/zero", {description});
}

} // namespace
} // namespace convdiag
