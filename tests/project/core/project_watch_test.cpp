#include "project/core/project_watch.h"

#include "project/core/run_end.h"

#include "tests/project/core/project_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace convdiag {
namespace {

// The project fixture: its TEMP tree, analyses and GRF tables.
using namespace test;

// The tests rely on the row order this gives: STAB 1 is row 0 and NL 1 is row 1. STAB 1 ends at 60
// % and can still grow, while NL 1 is already at full load.
struct Project {
    TempTree tree;
    std::string grf;
    Project() {
        grf = add_analysis(tree, "4000001", "STAB_IS_0001", "STAB 1",
                           grf_table("u;50;1;1\nu;60;2;2\n"));
        add_analysis(tree, "1000001", "NL_0001", "NL 1", grf_table("u;100;1;1\n"));
    }
};

TEST(ProjectWatch, GrowthIsReadAndMarksTheRowRunning) {
    Project p;
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    ASSERT_EQ(watch.rows().size(), 2u);
    EXPECT_EQ(watch.rows()[0].summary.status, "stopped at 60 %");

    const std::int64_t t0 = 1'000'000;
    EXPECT_FALSE(watch.refresh(t0).any());
    EXPECT_EQ(watch.last_reads(), 0u);

    append(p.grf, "u;100;3;3\n");
    touch_later(p.grf);
    const RefreshChanges grown = watch.refresh(t0 + 500);
    EXPECT_THAT(grown.changed, ::testing::ElementsAre(0));
    EXPECT_EQ(watch.last_reads(), 1u);
    EXPECT_EQ(watch.rows()[0].summary.rows, 3u);
    EXPECT_EQ(watch.rows()[0].summary.status, "full load");
    EXPECT_TRUE(is_running(watch.rows()[0], t0 + 500));

    // Half a row is not counted until its line ends.
    append(p.grf, "u;90;4");
    touch_later(p.grf);
    watch.refresh(t0 + 1000);
    EXPECT_EQ(watch.rows()[0].summary.rows, 3u);
    append(p.grf, ";4\n");
    touch_later(p.grf);
    watch.refresh(t0 + 1500);
    EXPECT_EQ(watch.rows()[0].summary.status, "refined at 90 %");

    // Quiet for 10 s: the running mark goes, which is a change of the row.
    EXPECT_THAT(watch.refresh(t0 + 1500 + growing_window_ms).changed, ::testing::ElementsAre(0));
    EXPECT_FALSE(is_running(watch.rows()[0], t0 + 1500 + growing_window_ms));
    EXPECT_FALSE(watch.refresh(t0 + 20'000 + growing_window_ms).any());
}

TEST(ProjectWatch, NewAndDeletedFilesKeepEveryRow) {
    Project p;
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    // Passes are 500 ms apart; the clock advances inside the refresh arguments, so the order of
    // these calls matters.
    std::int64_t now = 1'000'000;

    // The new analysis must land behind the two existing rows, because the checks below keep using
    // indexes 0 and 1.
    add_analysis(p.tree, "6000001", "GLOB_IMP_0001", "IMP 1", grf_table("u;100;1;1\n"));
    RefreshChanges added = watch.refresh(now += 500);
    EXPECT_EQ(added.added, 1u);
    ASSERT_EQ(watch.rows().size(), 3u);
    EXPECT_EQ(watch.rows()[2].summary.analysis.name, "IMP 1");
    EXPECT_EQ(watch.rows()[2].summary.status, "full load");

    // The GRF file deleted: the row names what is missing.
    std::filesystem::remove(to_fs_path(p.grf));
    EXPECT_THAT(watch.refresh(now += 500).changed, ::testing::ElementsAre(0));
    EXPECT_EQ(watch.rows()[0].summary.status,
              "No GRF files found in: " + p.tree.path(project_dir + "/STAB_IS_0001"));
    // The name comes from the AN file, which is still there, so the row stays recognisable without
    // its GRF file.
    EXPECT_EQ(watch.rows()[0].summary.analysis.name, "STAB 1");

    // Written again: found again.
    p.tree.file(project_dir + "/STAB_IS_0001/$001$064.GRF4000001", grf_table("u;100;1;1\n"));
    // The four passes below advance the clock by 4 x 500 ms, which is the 2 s allowed for finding
    // the file again.
    touch_later(p.tree.path(project_dir + "/STAB_IS_0001"));
    // Within 2 s of passes, whether or not the folder's time moved.
    for (int pass = 0; pass < 4; ++pass)
        watch.refresh(now += 500);
    EXPECT_EQ(watch.rows()[0].summary.status, "full load");

    // The analysis folder deleted.
    std::filesystem::remove_all(to_fs_path(p.tree.path(project_dir + "/NL_0001")));
    watch.refresh(now += 500);
    EXPECT_EQ(watch.rows()[1].summary.status,
              "Folder not found: " + p.tree.path(project_dir + "/NL_0001"));

    // The AN file deleted.
    const std::string an = p.tree.path(project_dir + "/Info/$001$064.AN6000001");
    std::filesystem::remove(to_fs_path(an));
    watch.refresh(now += 500);
    EXPECT_EQ(watch.rows()[2].summary.status, "File not found: " + an);
    ASSERT_EQ(watch.rows().size(), 3u);

    // The whole Info folder gone: one line says so, the rows stay.
    std::filesystem::remove_all(to_fs_path(p.tree.path(project_dir + "/Info")));
    // The flag reports a change in either direction: here the error appears, and below it goes
    // away again.
    EXPECT_TRUE(watch.refresh(now += 500).info_changed);
    EXPECT_EQ(watch.info_error(),
              "Info folder not found at: " + p.tree.path(project_dir + "/Info"));
    EXPECT_EQ(watch.rows().size(), 3u);
    // This creates the Info folder again with the AN file of NL 1 alone, and that analysis must
    // come back in its old row 1.
    add_analysis(p.tree, "1000001", "NL_0001", "NL 1", grf_table("u;100;1;1\n"));
    EXPECT_TRUE(watch.refresh(now += 500).info_changed);
    EXPECT_EQ(watch.info_error(), "");
    EXPECT_EQ(watch.rows()[1].summary.status, "full load");
}

TEST(ProjectWatch, OddFilesShowTheirErrorWithoutHanging) {
    Project p;
    // A GRF "file" that is a folder, and an AN "file" that is a folder.
    p.tree.an_file("$001$064.AN1000002", "x\nNL_0002\n\nx\nNL 2\n");
    p.tree.file(project_dir + "/NL_0002/$001$064.LOG", "log");
    p.tree.folder(project_dir + "/NL_0002/$001$064.GRF1000002");
    // Without a readable AN file neither name nor folder is known, so this row can be told by its
    // id alone.
    p.tree.folder(project_dir + "/Info/$001$064.AN1000003");
#ifndef _WIN32
    // A FIFO nobody writes to: opening it to read would wait forever.
    p.tree.an_file("$001$064.AN1000004", "x\nNL_0004\n\nx\nNL 4\n");
    p.tree.file(project_dir + "/NL_0004/$001$064.LOG", "log");
    ASSERT_EQ(::mkfifo(p.tree.path(project_dir + "/NL_0004/$001$064.GRF1000004").c_str(), 0600), 0);
#endif
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    std::vector<std::string> statuses;
    // Pairing id and status makes the checks independent of row order. They match just the
    // beginning, up to the path, and leave the reason after it open.
    for (const OverviewRow& row : watch.rows())
        statuses.push_back(row.summary.analysis.id + " " + row.summary.status);
    EXPECT_THAT(statuses,
                ::testing::Contains(::testing::StartsWith(
                    "1000002 " + p.tree.path(project_dir + "/NL_0002/$001$064.GRF1000002"))));
    EXPECT_THAT(statuses, ::testing::Contains(::testing::StartsWith(
                              "1000003 " + p.tree.path(project_dir + "/Info/$001$064.AN1000003"))));
#ifndef _WIN32
    EXPECT_THAT(statuses,
                ::testing::Contains(::testing::StartsWith(
                    "1000004 " + p.tree.path(project_dir + "/NL_0004/$001$064.GRF1000004"))));
#endif
    // Nothing about them changes, so nothing is read again.
    EXPECT_FALSE(watch.refresh(5'000).any());
    // A file that failed to read must not be tried again on every pass while it stays the same.
    EXPECT_EQ(watch.last_reads(), 0u);
}

// A run ends only when it has: a GRF file missed by one look (deleted and written again
// between two polls), an AN file caught half-written, are not a vanished file; a file
// missing on two look-ups 2 s apart, or an analysis folder gone, is.
TEST(ProjectWatch, GrfFileVanishesOnlyWhenItHas) {
    struct Case {
        const char* name;
        void (*change)(const Project& p);         ///< at the first look after the growth
        void (*after_one_look)(const Project& p); ///< after that look
        bool vanishes;
    };
    const auto an = [](const Project& p) {
        return p.tree.path(project_dir + "/Info/$001$064.AN4000001");
    };
    const std::vector<Case> cases{
        {"AN file caught half-written",
         [](const Project& p) {
             p.tree.file(project_dir + "/Info/$001$064.AN4000001", "\xFF\xFE\x41");
         },
         nullptr, false},
        {"GRF file deleted and written again",
         [](const Project& p) { std::filesystem::remove(to_fs_path(p.grf)); },
         [](const Project& p) {
             p.tree.file(project_dir + "/STAB_IS_0001/$001$064.GRF4000001",
                         grf_table("u;50;1;1\nu;60;2;2\nu;70;3;3\n"));
         },
         false},
        {"GRF file deleted", [](const Project& p) { std::filesystem::remove(to_fs_path(p.grf)); },
         nullptr, true},
        {"analysis folder deleted",
         [](const Project& p) {
             std::filesystem::remove_all(to_fs_path(p.tree.path(project_dir + "/STAB_IS_0001")));
         },
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        ProjectWatch watch(p.tree.base(), "1", "u");
        watch.open();
        RunEndWatch ends;
        std::vector<std::int64_t> vanished_at;
        std::int64_t now = 0;
        auto look = [&] {
            watch.refresh(now += 500);
            for (const RunEndNotice& n : ends.observe(watch.rows(), now, now)) {
                EXPECT_EQ(n.end, RunEnd::vanished);
                EXPECT_EQ(n.name, "STAB 1");
                vanished_at.push_back(now);
            }
        };
        append(p.grf, "u;70;3;3\n");
        touch_later(p.grf);
        look(); // grows: a run
        ASSERT_TRUE(is_running(watch.rows()[0], now));
        c.change(p);
        look();
        const std::int64_t changed_at = now;
        if (c.after_one_look)
            c.after_one_look(p);
        for (int pass = 0; pass < 12; ++pass)
            look();
        const AnalysisSummary& s = watch.rows()[0].summary;
        if (c.vanishes) {
            ASSERT_EQ(vanished_at.size(), 1u);
            EXPECT_LE(vanished_at[0] - changed_at, 2000 + 4 * 500);
            EXPECT_TRUE(grf_gone(watch.rows()[0]));
            continue;
        }
        EXPECT_THAT(vanished_at, ::testing::IsEmpty());
        EXPECT_FALSE(grf_gone(watch.rows()[0]));
        // The row keeps its name and data.
        EXPECT_EQ(s.analysis.name, "STAB 1");
        EXPECT_EQ(s.rows, 3u);
        EXPECT_EQ(s.status, "stopped at 70 %");
    }

    // The half-written AN file marks the row as not looked up again, until it reads.
    Project p;
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    std::ifstream in(to_fs_path(an(p)), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    p.tree.file(project_dir + "/Info/$001$064.AN4000001", "\xFF\xFE\x41");
    for (std::int64_t at = 500; at <= 2000; at += 500)
        watch.refresh(at);
    EXPECT_THAT(watch.rows()[0].summary.not_looked_up, ::testing::HasSubstr(an(p)));
    EXPECT_EQ(watch.rows()[0].summary.analysis.grf_path, p.grf);
    p.tree.file(project_dir + "/Info/$001$064.AN4000001", good);
    for (std::int64_t at = 2500; at <= 4000; at += 500)
        watch.refresh(at);
    EXPECT_EQ(watch.rows()[0].summary.not_looked_up, "");
}

// A new analysis whose GRF file grows before its LOG file exists shows its data and runs;
// the LOG file appearing changes neither, and the run ends as any other.
TEST(ProjectWatch, GrowthBeforeTheLogFileIsARun) {
    Project p;
    const std::string log = project_dir + "/STAB_IS_0001/$001$064.LOG";
    std::filesystem::remove(to_fs_path(p.tree.path(log)));
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    RunEndWatch ends;
    std::vector<RunEnd> told;
    std::int64_t now = 0;
    auto look = [&] {
        watch.refresh(now += 500);
        for (const RunEndNotice& n : ends.observe(watch.rows(), now, now))
            told.push_back(n.end);
    };
    EXPECT_EQ(watch.rows()[0].summary.status, "stopped at 60 %");
    EXPECT_EQ(watch.rows()[0].summary.analysis.missing_logs,
              "LOG file not found: " + p.tree.path(log));
    append(p.grf, "u;80;3;3\n");
    touch_later(p.grf);
    look();
    EXPECT_EQ(watch.rows()[0].summary.rows, 3u);
    EXPECT_EQ(row_status(watch.rows()[0], now), "running, at 80 %");
    p.tree.file(log, "log");
    append(p.grf, "u;100;4;4\n");
    touch_later(p.grf);
    for (int pass = 0; pass < 4; ++pass)
        look();
    EXPECT_EQ(watch.rows()[0].summary.analysis.missing_logs, "");
    EXPECT_EQ(watch.rows()[0].summary.rows, 4u);
    EXPECT_TRUE(is_running(watch.rows()[0], now));
    while (now < 30'000)
        look();
    EXPECT_THAT(told, ::testing::ElementsAre(RunEnd::full_load));
}

// While a run grows below full load its status says so; it stops only once it is quiet.
TEST(ProjectWatch, GrowingRunSaysRunningNeverStopped) {
    Project p;
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    EXPECT_EQ(row_status(watch.rows()[0], 0), "stopped at 60 %");
    append(p.grf, "u;90;3;3\n");
    touch_later(p.grf);
    watch.refresh(500);
    EXPECT_EQ(row_status(watch.rows()[0], 500), "running, at 90 %");
    watch.refresh(500 + growing_window_ms);
    EXPECT_EQ(row_status(watch.rows()[0], 500 + growing_window_ms), "stopped at 90 %");
    EXPECT_EQ(watch.rows()[0].summary.status, "stopped at 90 %");
}

// A tail of NUL bytes filled in place is growth: the row is running, and it reads the rows.
TEST(ProjectWatch, NulBytesFilledInAreGrowth) {
    Project p;
    append(p.grf, std::string(64, '\0'));
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    EXPECT_EQ(watch.rows()[0].summary.status, "stopped at 60 %");
    {
        std::fstream out(to_fs_path(p.grf), std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(grf_table("u;50;1;1\nu;60;2;2\n").size()));
        out << "u;80;3;3\nu;100;4;4\n";
    }
    touch_later(p.grf);
    watch.refresh(500);
    EXPECT_EQ(watch.rows()[0].summary.status, "full load");
    EXPECT_TRUE(is_running(watch.rows()[0], 500));
}

TEST(ProjectWatch, ManyAnalysesAppearingAtOnceAreAllListed) {
    Project p;
    ProjectWatch watch(p.tree.base(), "1", "u");
    watch.open();
    for (int i = 0; i < 500; ++i) {
        const std::string id = std::to_string(1000100 + i);
        add_analysis(p.tree, id, "NL_" + id, "NL " + id, grf_table("u;100;1;1\n"));
    }
    // One pass has to take in the whole batch: 500 new rows on top of the fixture's 2 make 502.
    const RefreshChanges changes = watch.refresh(1'000);
    EXPECT_EQ(changes.added, 500u);
    ASSERT_EQ(watch.rows().size(), 502u);
    // Starts behind the fixture's rows, since STAB 1 is stopped at 60 % and would not match.
    for (std::size_t i = 2; i < watch.rows().size(); ++i)
        EXPECT_EQ(watch.rows()[i].summary.status, "full load")
            << watch.rows()[i].summary.analysis.id;
}

} // namespace
} // namespace convdiag
