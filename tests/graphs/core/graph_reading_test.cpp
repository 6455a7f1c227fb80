/*
 * Follows a growing convergence table with GraphReading and checks the result against
 * read_graph_figure, which takes the file as it is at that moment. The tests write the file in a
 * folder of their own, call read() and then describe(), and compare the two figures as text. Where
 * the file cannot be drawn, they compare the two error messages instead.
 */
#include "graphs/core/graph_reading.h"

#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "graphs/core/force_step_figures.h"
#include "tests/support/unique_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace convdiag {
namespace {

/// Everything a figure shows, as text, so that two figures compare at once.
std::string dump(const FigureDescription& f) {
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart; with the default of 6, 0.1 and
    // 0.1000001 would print alike.
    out.precision(17);
    out << f.title << '|' << f.x_label << '|' << f.y_label << '\n';
    for (const SeriesPart& p : f.parts) {
        out << p.name << ':';
        for (std::size_t i = 0; i < p.x.size(); ++i)
            out << ' ' << p.x[i] << ',' << p.y[i];
        out << '\n';
    }
    for (const PointLabel& l : f.labels)
        out << l.x << ',' << l.y << ' ' << l.text << '\n';
    // An entry without a colour is marked as a note; of a colour, only its presence gets into the
    // text.
    for (const LegendEntry& e : f.legend)
        out << e.text << (e.colour ? "" : " (note)") << '\n';
    return out.str();
}

// Only Error is turned into its message; another exception leaves the function and fails the test.
std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

class GraphReadingTest : public ::testing::Test {
  protected:
    void SetUp() override { path = folder.file("$001$064.GRF4000001"); }
    void write(std::string_view bytes, std::ios::openmode mode = std::ios::trunc) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the next read(). Binary mode keeps line ends and the byte 0xFF as given.
        std::ofstream(to_fs_path(path), std::ios::binary | mode) << bytes;
    }
    GraphRequest request(GraphKind graph) const { return {path, graph, "u", "3", "BEM 012"}; }

    const test::UniqueFolder folder{"convdiag_followed_"};
    std::string path;
};

// Followed row by row, each graph describes what a request at that moment would draw.
TEST_F(GraphReadingTest, DescribesWhatARequestDraws) {
    const std::string header = "ID;STEP;ITER;PAR;PERCENT_FORCE;VALUE;NODE\n";
    const std::vector<std::string> rows = {"1;1;1;u;50;0.1;7\n",  "2;1;1;fi;50;0.01;8\n",
                                           "3;2;1;u;100;0.3;7\n", "4;2;1;fi;100;0.03;8\n",
                                           "5;3;1;u;75;0.2;9\n",  "6;4;2;u;87.5;0.25;15\n"};
    for (GraphKind graph : {GraphKind::force, GraphKind::step}) {
        // The reading starts on a header without rows, so all six rows reach it as later
        // additions.
        write(header);
        GraphReading followed(request(graph));
        followed.read();
        for (const std::string& row : rows) {
            write(row, std::ios::app);
            followed.read();
            const FigureDescription expected =
                graph == GraphKind::force
                    ? read_graph_figure({path, GraphKind::force, "u", "3", "BEM 012"})
                    : read_graph_figure({path, GraphKind::step, "u", "3", "BEM 012"});
            EXPECT_EQ(dump(followed.describe().figure), dump(expected));
        }
        const GraphDescription last = followed.describe();
        // Six rows are written, but the two "fi" rows do not belong to the entity "u". The other
        // four have forces 50, 100, 75 and 87.5: the fall from 100 to 75 starts the refinement, so
        // each part has two rows.
        EXPECT_EQ(last.rows_drawn, 4u);
        EXPECT_EQ(last.verdict, "Initial increments up to 100 % of the load (2 increments, 2 "
                                "iterations); refinement of the last increment: 2 steps between "
                                "75 % and 87.5 %, last at node 15.");
    }
}

// NODE is read for the verdict only: Graph #A of a file without a readable NODE column
// is drawn as a request draws it, while Graph #B fails as its request does.
TEST_F(GraphReadingTest, NodeColumnMattersOnlyWhereTheGraphDrawsIt) {
    const std::vector<std::string> files = {
        "ID;STEP;ITER;PAR;PERCENT_FORCE;VALUE\n1;1;1;u;50;0.1\n",
        "ID;STEP;ITER;PAR;PERCENT_FORCE;VALUE;NODE\n1;1;1;u;50;0.1;\xFF\n"};
    for (const std::string& bytes : files) {
        write(bytes);
        GraphReading force(request(GraphKind::force));
        force.read();
        EXPECT_EQ(force.describe().verdict,
                  "Initial increments only, up to 50 % of the load (1 increment, 1 iteration).");
        EXPECT_EQ(dump(force.describe().figure),
                  dump(read_graph_figure({path, GraphKind::force, "u", "3", "BEM 012"})));

        GraphReading step(request(GraphKind::step));
        // The failure comes from read() already, before any describe().
        EXPECT_EQ(error_of([&] { step.read(); }), error_of([&] {
                      (void)read_graph_figure({path, GraphKind::step, "u", "3", "BEM 012"});
                  }));
    }
}

} // namespace
} // namespace convdiag
