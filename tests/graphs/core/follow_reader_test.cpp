#include "graphs/core/follow_reader.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "tests/support/temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace convdiag {
namespace {

using test::append;
using ::testing::HasSubstr;

const ColumnSet all_columns{Column::par, Column::percent_force, Column::value, Column::iter,
                            Column::id,  Column::step,          Column::node};

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string sample(std::string_view folder, std::string_view name) {
    return slurp(to_fs_path(std::string(CONVDIAG_SOURCE_DIR) +
                            "/examples/TEMP/$001$064.EP_Model_1/" + std::string(folder) + "/" +
                            std::string(name)));
}

/// Everything a reader of the table can see, as text, so that two tables compare at once.
std::string dump(const ConvergenceTable& t) {
    std::ostringstream out;
    out.precision(17);
    out << t.row_count() << " rows, consumed " << t.consumed_bytes()
        << (t.last_row_unterminated() ? ", last unterminated" : "") << "\n";
    for (std::size_t row = 0; row < t.row_count(); ++row) {
        for (std::size_t c = 0; c < column_count; ++c) {
            const auto column = static_cast<Column>(c);
            if (is_numeric(column))
                out << t.number(column, row) << ';';
            else
                out << '[' << t.text(column, row) << "];";
        }
        out << '\n';
    }
    return out.str();
}

/// What reading the whole file gives now: the table, or the error's description.
std::string whole(const std::string& path) {
    try {
        return dump(read_convergence_table(path, all_columns));
    } catch (const Error& e) {
        return std::string("error: ") + e.what();
    }
}

void write(const std::string& path, std::string_view bytes) {
    std::ofstream(to_fs_path(path), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Rows in the layout SCIA Engineer writes, `count` of them from row `first` on, each
/// line ending with `eol`.
std::string rows(int first, int count, std::string_view eol = "\r\n", double force = 10) {
    std::string out;
    for (int id = first; id < first + count; ++id) {
        out += "4000001;" + std::to_string(id) + ";" + std::to_string((id + 1) / 2) + ";1;1;" +
               (id % 2 ? "u" : "fi") + ";" + std::to_string(force) + ";0.000" + std::to_string(id) +
               ";" + std::to_string(1000 + id) + std::string(eol);
    }
    return out;
}

constexpr std::string_view header = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";

/// Files that exercise what a growing file can cut in two: CR LF pairs, a byte-order
/// mark, blank lines, quoted cells holding ";" and line breaks, UTF-8 characters, a last
/// line without a line break, and a row that does not parse.
std::vector<std::pair<std::string, std::string>> growing_files() {
    return {
        {"GRF4000001", sample("STAB_IS_0001", "$001$064.GRF4000001")},
        {"GRF1000001", sample("NL_0001", "$001$064.GRF1000001")},
        {"GRF6000001 (LF, no final line break)", sample("GLOB_IMP_0001", "$001$064.GRF6000001")},
        {"quotes, CR, BOM, blank lines",
         "\xEF\xBB\xBF\r\n  \nPAR;\"PERCENT_FORCE\";VALUE;ITER;ID;STEP;NODE\r"
         "u;10;0.1;1;1;1;\"N;1\"\r\r\n"
         "fi;10;0.2;1;2;1;\"N\r\n2\"\n\n"
         "u;12.5;0.3;2;3;2;\"say \"\"hi\"\"\"\r\n"
         "fi;12.5;4e-2;2;4;2;Stütze\r"
         "u;15;0.5;1;5;3;\xE2\x82\xAC\r\n"
         "fi;15;0.6;1;6;3;N6"},
        {"a row that does not parse",
         std::string(header) + rows(1, 6) + "4000001;7;4;1;1;u;ten;0.1;1\r\n" + rows(8, 4)},
    };
}

class FollowReaderPieces : public ::testing::TestWithParam<unsigned> {};

// Whatever pieces the file grows by, every read gives what reading the whole file gives
// at that moment, and parses only the new bytes.
TEST_P(FollowReaderPieces, GiveTheSameTableAsReadingTheWholeFile) {
    const unsigned seed = GetParam();
    std::mt19937 random(seed);
    // Small pieces cut every CR LF pair and UTF-8 character somewhere; large ones cover
    // many rows at once.
    const std::size_t largest = seed % 2 ? 7 : 400;
    for (const auto& [name, bytes] : growing_files()) {
        if (largest < 10 && bytes.size() > 2000)
            continue; // byte-sized pieces of the large samples add time, not cases
        SCOPED_TRACE(name);
        const test::UniqueFolder folder;
        const std::string path = folder.file("analysis.GRF");
        write(path, "");
        FollowReader reader(path, all_columns);
        bool failed_before = true;
        std::size_t tail = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = std::min(
                bytes.size() - at, std::uniform_int_distribution<std::size_t>(1, largest)(random));
            append(path, std::string_view(bytes).substr(at, piece));
            at += piece;
            SCOPED_TRACE("after " + std::to_string(at) + " bytes");

            std::string followed;
            try {
                const FollowRead what = reader.read();
                followed = dump(reader.table());
                if (what == FollowRead::restarted)
                    EXPECT_TRUE(failed_before) << "started again while the file only grew";
                else
                    EXPECT_LE(reader.last_parsed_bytes(), tail + piece);
                tail = reader.table().bytes().size() - reader.table().consumed_bytes();
                failed_before = false;
            } catch (const Error& e) {
                followed = std::string("error: ") + e.what();
                failed_before = !reader.has_table();
                // The next read parses again what this one could not take.
                if (reader.has_table())
                    tail = at - reader.table().consumed_bytes();
            }
            ASSERT_EQ(followed, whole(path));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FollowReaderPieces,
                         ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

TEST(FollowReader, UnchangedFileParsesNothing) {
    const test::UniqueFolder folder;
    const std::string path = folder.file("a.GRF");
    write(path, std::string(header) + rows(1, 4) + "4000001;5;3;1;1;u");
    FollowReader reader(path, all_columns);
    EXPECT_EQ(reader.read(), FollowRead::restarted);
    EXPECT_EQ(reader.table().row_count(), 4u);
    EXPECT_EQ(reader.read(), FollowRead::unchanged);
    EXPECT_EQ(reader.last_parsed_bytes(), 0u);
    // The line being written is taken once it is complete, and only then.
    append(path, ";10;0.1");
    EXPECT_EQ(reader.read(), FollowRead::appended);
    EXPECT_EQ(reader.table().row_count(), 4u);
    append(path, ";1005\r\n");
    EXPECT_EQ(reader.read(), FollowRead::appended);
    EXPECT_EQ(reader.table().row_count(), 5u);
    EXPECT_EQ(reader.table().text(Column::node, 4), "1005");
}

// A file that is not the one read before is read from its beginning. The new content
// keeps what a reader that only looks at sizes, or only at the first bytes, would take
// for the old file grown.
TEST(FollowReader, ShrunkReplacedOrRewrittenFileIsReadAgain) {
    const std::string before = std::string(header) + rows(1, 200);
    ASSERT_GT(before.size(), FollowReader::lead_bytes + 1000);
    struct Case {
        std::string name;
        void (*change)(const std::string& path, const std::string& before);
    };
    const std::vector<Case> cases = {
        {"shrunk: cut and rewritten with other rows",
         [](const std::string& path, const std::string&) {
             write(path, std::string(header) + rows(1, 50, "\r\n", 20));
         }},
        {"replaced by another file with the same first bytes, longer",
         [](const std::string& path, const std::string& old) {
             const std::size_t cut = old.find("\r\n", FollowReader::lead_bytes) + 2;
             const std::string other = old.substr(0, cut) + rows(900, 300);
             write(path + ".new", other);
             std::filesystem::rename(to_fs_path(path + ".new"), to_fs_path(path));
         }},
        // What a rerun does on ext4: the file deleted and written again gets the old inode
        // at once, and begins with the same header and first rows.
        {"written again under the same identity with the same first bytes, longer",
         [](const std::string& path, const std::string& old) {
             const std::size_t cut = old.find("\r\n", FollowReader::lead_bytes) + 2;
             write(path, old.substr(0, cut) + rows(900, 300));
         }},
        {"header changed in place, longer",
         [](const std::string& path, const std::string&) {
             write(path, "ID;NNC;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n" + rows(1, 250));
         }},
        {"rows changed in place within the first bytes, longer",
         [](const std::string& path, const std::string& old) {
             std::string other = old + rows(201, 10);
             other[header.size() + 20] = other[header.size() + 20] == '1' ? '2' : '1';
             write(path, other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::UniqueFolder folder;
        const std::string path = folder.file("a.GRF");
        write(path, before);
        FollowReader reader(path, all_columns);
        reader.read();
        c.change(path, before);
        EXPECT_EQ(reader.read(), FollowRead::restarted);
        EXPECT_EQ(dump(reader.table()), whole(path));
    }
}

// A failure while following is reported and the next read goes on: after a deleted file
// comes back, after a bad row is rewritten, after a header that is still being written.
TEST(FollowReader, FailuresLeaveTheReaderReadyForTheNextRead) {
    const test::UniqueFolder folder;
    const std::string path = folder.file("a.GRF");
    write(path, std::string(header) + rows(1, 4));
    FollowReader reader(path, all_columns);
    reader.read();

    append(path, "4000001;5;3;1;1;u;ten;0.1;1\r\n");
    EXPECT_THAT([&] { reader.read(); },
                ::testing::ThrowsMessage<Error>(HasSubstr("line 6, column \"PERCENT_FORCE\"")));
    EXPECT_EQ(reader.table().row_count(), 4u);
    write(path, std::string(header) + rows(1, 8));
    reader.read();
    EXPECT_EQ(dump(reader.table()), whole(path));

    std::filesystem::remove(to_fs_path(path));
    EXPECT_THAT([&] { reader.read(); }, ::testing::ThrowsMessage<Error>(
                                            ::testing::StrEq(path + ": the file does not exist")));
    write(path, "NNC;ID;ST");
    EXPECT_THAT([&] { reader.read(); },
                ::testing::ThrowsMessage<Error>(HasSubstr("the header has no column")));
    EXPECT_FALSE(reader.has_table());
    append(path, std::string(header).substr(9) + rows(1, 3));
    EXPECT_EQ(reader.read(), FollowRead::restarted);
    EXPECT_EQ(dump(reader.table()), whole(path));
}

/// Overwrites bytes of a file in place, keeping its size and identity.
void overwrite(const std::string& path, std::size_t at, std::string_view bytes) {
    std::fstream out(to_fs_path(path), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whatever changes after the last complete line is seen, also when the size stays: a last
// line rewritten in place, a tail of NUL bytes (a writer that extends a file leaves it so
// before it writes the rows) filled in, a file cut back into its last line.
TEST(FollowReader, SeesEveryChangeAfterTheLastCompleteLine) {
    const std::string complete = std::string(header) + rows(1, 4);
    struct Case {
        std::string name;
        std::string before;
        std::size_t at; ///< where the change is written, in place
        std::string change;
        std::size_t rows_after;
    };
    const std::string nuls(128, '\0');
    const std::vector<Case> cases = {
        {"last line rewritten at the same size", complete + "4000001;5;3;1;1;u;10;0.75;1005",
         complete.size() + 23, "95", 5},
        {"a tail of NUL bytes filled with rows", complete + nuls, complete.size(),
         rows(5, 2, "\r\n", 100), 6},
        {"a tail of NUL bytes filled in part", complete + nuls, complete.size(),
         "4000001;5;3;1;1;u;100;0.9;1005\r\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::UniqueFolder folder;
        const std::string path = folder.file("a.GRF");
        write(path, c.before);
        FollowReader reader(path, all_columns);
        reader.read();
        EXPECT_EQ(reader.written_bytes(), c.before.find_last_not_of('\0') + 1);
        overwrite(path, c.at, c.change);
        ASSERT_EQ(std::filesystem::file_size(to_fs_path(path)), c.before.size());
        EXPECT_EQ(reader.read(), FollowRead::appended);
        EXPECT_EQ(reader.table().row_count(), c.rows_after);
        EXPECT_EQ(dump(reader.table()), whole(path));
        EXPECT_EQ(reader.read(), FollowRead::unchanged);
    }
    // The value of the rewritten last line is the file's.
    const test::UniqueFolder folder;
    const std::string path = folder.file("a.GRF");
    write(path, complete + "4000001;5;3;1;1;u;10;0.75;1005");
    FollowReader reader(path, all_columns);
    reader.read();
    EXPECT_EQ(reader.table().number(Column::value, 4), 0.75);
    overwrite(path, complete.size() + 23, "95");
    reader.read();
    EXPECT_EQ(reader.table().number(Column::value, 4), 0.95);
}

// A followed file that grows past the size a table is drawn up to says so, as opening it
// does, instead of growing on without a word.
TEST(FollowReader, FileGrownPastTheLimitIsRefusedAsOpeningIt) {
    const test::UniqueFolder folder;
    const std::string path = folder.file("a.GRF");
    write(path, std::string(header) + rows(1, 4));
    FollowReader reader(path, all_columns);
    reader.read();
    const std::uintmax_t size = max_table_file_bytes + 1;
    std::filesystem::resize_file(to_fs_path(path), size); // sparse: nothing written
    std::string opening;
    try {
        (void)read_convergence_table(path, all_columns);
    } catch (const Error& e) {
        opening = e.what();
    }
    ASSERT_THAT(opening, HasSubstr("is too large to draw"));
    EXPECT_THAT([&] { reader.read(); }, ::testing::ThrowsMessage<Error>(::testing::StrEq(opening)));
    EXPECT_EQ(reader.table().row_count(), 4u);
}

TEST(FileStamp, TellsFilesApartAndSeesEveryWrite) {
    const test::UniqueFolder folder;
    const std::string a = folder.file("a.GRF");
    const std::string b = folder.file("b.GRF");
    write(a, "x");
    write(b, "x");
    const FileStamp first = file_stamp(a);
    ASSERT_TRUE(first.exists);
    EXPECT_EQ(first.size, 1u);
    EXPECT_EQ(file_stamp(a), first);
    EXPECT_NE(file_stamp(b).identity, first.identity);
    EXPECT_FALSE(file_stamp(folder.file("missing.GRF")).exists);
    EXPECT_TRUE(file_stamp(from_fs_path(std::filesystem::path(a).parent_path())).exists);
    append(a, "y");
    EXPECT_NE(file_stamp(a), first);
}

// A broken NODE column costs the verdict its node, with a warning, where the purpose does
// not draw it; Graph #B, which draws it, fails.
// SCIA Engineer has written half of the last NODE cell's character: no reading keeps the
// line, whether it reads NODE or not, until the rest of the line arrives; then all of them
// keep it. Graph #A and its comparison show the same points of the file at every moment.
TEST(FollowReader, EveryPurposeHoldsBackTheSameUnfinishedLastLine) {
    const test::UniqueFolder folder;
    const std::string path = folder.file("a.GRF");
    write(path, std::string(header) + rows(1, 2) + "4000001;3;2;1;1;u;20;0.0003;N\xC5");
    const ReadPurpose purposes[] = {ReadPurpose::force_graph, ReadPurpose::step_graph,
                                    ReadPurpose::summary, ReadPurpose::report,
                                    ReadPurpose::comparison};
    std::vector<FollowReader> readers;
    for (const ReadPurpose purpose : purposes) {
        readers.emplace_back(path, purpose);
        readers.back().read();
        EXPECT_EQ(readers.back().table().row_count(), 2u) << static_cast<int>(purpose);
        EXPECT_EQ(readers.back().warning(), "") << static_cast<int>(purpose);
    }
    append(path, "\x99\r\n");
    for (FollowReader& reader : readers) {
        EXPECT_EQ(reader.read(), FollowRead::appended);
        EXPECT_EQ(reader.table().row_count(), 3u);
        EXPECT_EQ(reader.warning(), "");
    }
}

TEST(FollowReader, BrokenNodeColumnIsLeftOutWithAWarning) {
    const test::UniqueFolder folder;
    const std::string path = folder.file("a.GRF");
    write(path, std::string(header) + rows(1, 4) + "4000001;5;3;1;1;u;10;0.1;\xff\r\n");
    for (const ReadPurpose purpose :
         {ReadPurpose::force_graph, ReadPurpose::summary, ReadPurpose::report}) {
        FollowReader reader(path, purpose);
        EXPECT_EQ(reader.read(), FollowRead::restarted);
        EXPECT_EQ(reader.table().row_count(), 5u);
        EXPECT_FALSE(reader.table().has(Column::node));
        EXPECT_THAT(reader.warning(),
                    ::testing::StartsWith("Nodes left out, the NODE column cannot be read: "));
        EXPECT_THAT(reader.warning(), HasSubstr("line 6"));
    }
    FollowReader step(path, ReadPurpose::step_graph);
    EXPECT_THROW(step.read(), Error);
    // A comparison names no node: it never reads NODE, and a broken one costs it nothing.
    FollowReader comparison(path, ReadPurpose::comparison);
    EXPECT_EQ(comparison.read(), FollowRead::restarted);
    EXPECT_EQ(comparison.table().row_count(), 5u);
    EXPECT_FALSE(comparison.table().has(Column::node));
    EXPECT_EQ(comparison.warning(), "");

    // A good file reads NODE, and a NODE cell broken in appended rows is left out then.
    write(path, std::string(header) + rows(1, 4));
    FollowReader reader(path, ReadPurpose::summary);
    reader.read();
    EXPECT_TRUE(reader.table().has(Column::node));
    EXPECT_EQ(reader.warning(), "");
    append(path, "4000001;5;3;1;1;u;10;0.1;\xff\r\n");
    EXPECT_EQ(reader.read(), FollowRead::restarted);
    EXPECT_EQ(reader.table().row_count(), 5u);
    EXPECT_NE(reader.warning(), "");
}

// The summary reads ID for the stiffness left only: a table without it, or with an ID the
// summary cannot read, keeps its nodes and says nothing; a broken NODE is still told.
TEST(FollowReader, SummaryTakesIdWhereTheTableHasIt) {
    const test::UniqueFolder folder;
    const std::string path = folder.file("a.GRF");
    const struct {
        const char* name;
        std::string bytes;
        bool id, node;
        const char* warning_start;
    } cases[] = {
        {"both", std::string(header) + rows(1, 4), true, true, ""},
        {"no ID column", "PAR;PERCENT_FORCE;VALUE;STEP;NODE\r\nu;10;0.1;1;7\r\n", false, true, ""},
        {"an ID that is no number", "PAR;PERCENT_FORCE;VALUE;STEP;NODE;ID\r\nu;10;0.1;1;7;x\r\n",
         false, true, ""},
        {"no ID column and a broken NODE",
         "PAR;PERCENT_FORCE;VALUE;STEP;NODE\r\nu;10;0.1;1;\xff\r\n", false, false,
         "Nodes left out, the NODE column cannot be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(path, c.bytes);
        FollowReader reader(path, ReadPurpose::summary);
        EXPECT_EQ(reader.read(), FollowRead::restarted);
        EXPECT_EQ(reader.table().has(Column::id), c.id);
        EXPECT_EQ(reader.table().has(Column::node), c.node);
        if (*c.warning_start)
            EXPECT_THAT(reader.warning(), ::testing::StartsWith(c.warning_start));
        else
            EXPECT_EQ(reader.warning(), "");
    }
}

} // namespace
} // namespace convdiag
