// Damaged and unusual GRF files through the real graph handlers (generate_graph_force and
// generate_graph_step, and once through each button). Each case ends in one error box
// naming the file and, where it applies, the line and column, with no figure window; or
// in a figure window showing the expected parts, points and labels. The main window is
// left exactly as it was either way: a graph request reads the entries, never writes them.

#include "app/graph_handlers.h"
#include "app/main_window.h"
#include "base/core/fs_text.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/figure/curve_layer.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/window/figure_window.h"
#include "tests/reliability/grf_cases.h"
#include "tests/support/fake_platform.h"
#include "tests/support/unique_folder.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace convdiag;
using reliability::GraphOutcome;
using Kind = FakePlatform::Kind;

// Lets a GraphOutcome travel through the test table, which stores its cells as QVariant. The macro
// has to stand outside any namespace and before the type's first use as a column.
Q_DECLARE_METATYPE(convdiag::reliability::GraphOutcome)

namespace {

enum class Graph { force, step };

QString q(const std::string& utf8) {
    return from_utf8(utf8);
}

// Binary mode matters here: one test searches these bytes for a row ending in "\r\n", which text
// mode could change on some platforms.
std::string fixture_bytes(const std::string& name) {
    std::ifstream in(reliability::reliability_fixture(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every field of the main window a handler could change, as text.
QStringList window_state(const MainWindow& w) {
    // The comparison covers just what is listed here. A new field that a handler could write has
    // to be added, or a change to it goes unnoticed.
    QStringList state = {w.version_entry->text(),
                         w.base_TEMP_entry->text(),
                         w.project_number_entry->text(),
                         w.dropdown_analysis_type_menu->currentText(),
                         w.dropdown_menu->currentText(),
                         w.grf_dropdown->currentText(),
                         w.scia_name_var->text(),
                         w.file_path_entry->text(),
                         w.dropdown_graph_y_menu->currentText(),
                         w.log_path_entry->text(),
                         w.global_log_path_entry->text(),
                         w.current_subfolder_path,
                         w.current_scia_name};
    // The list contents and counts catch entries added or removed while the current text stays the
    // same.
    state << w.dropdown_values << QString::number(w.dropdown_menu->count())
          << QString::number(w.grf_dropdown->count());
    return state;
}

/// A main window as it stands after the user chose an analysis and its graph file.
void fill_window(MainWindow& w, const QString& grf_path) {
    // The folders under /T are plain text and are not created by these tests; of the paths set
    // here, the graph requests are meant to read grf_path. Calling this twice on one window adds
    // the list entries again, but index 0 stays selected.
    w.base_TEMP_entry->setText("/T");
    w.dropdown_menu->addItems({"STAB_IS_0001"});
    w.dropdown_menu->setCurrentIndex(0);
    w.dropdown_values = {"STAB_IS_0001"};
    w.current_subfolder_path = "/T/$001$064.EP_Model_1/STAB_IS_0001";
    w.grf_dropdown->addItems({"$001$064.GRF4000001"});
    w.grf_dropdown->setCurrentIndex(0);
    // This name comes back in the expected figure title as combination "BEM 012".
    w.current_scia_name = "BEM 012";
    w.scia_name_var->setText("BEM 012");
    w.log_path_entry->setText("/T/$001$064.EP_Model_1/STAB_IS_0001/$001$064.LOG");
    w.global_log_path_entry->setText("/T/$001$064.EP_Model_1/$001$064.sm_log");
    w.file_path_entry->setText(grf_path);
}

// Qt lists all top-level widgets, the main window among them, so the cast picks out the figures.
QList<FigureWindow*> figure_windows() {
    QList<FigureWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* figure = qobject_cast<FigureWindow*>(widget))
            found << figure;
    return found;
}

// Deletes at once instead of waiting for the event loop, so a count taken right afterwards is
// zero. The loop runs over a list made beforehand, which deleting windows does not disturb.
void close_figure_windows() {
    for (FigureWindow* figure : figure_windows())
        delete figure;
}

/// Runs one graph request on a filled window and checks what the user sees.
void expect_request(Graph graph, const QString& path, const GraphOutcome& expected) {
    // The platform is declared before the window that uses it, so it is destroyed after it.
    FakePlatform platform;
    MainWindow w(platform);
    fill_window(w, path);
    const QStringList before = window_state(w);

    FigureWindow* figure =
        graph == Graph::force ? generate_graph_force(w, path) : generate_graph_step(w, path);

    // Checked before the branch because it must hold for a refused request as well as for a drawn
    // one.
    QCOMPARE(window_state(w), before);
    // A null error means that a figure is expected; otherwise it is the part of the message after
    // the path, and the counts are not looked at.
    if (expected.error) {
        QVERIFY(figure == nullptr);
        QVERIFY(figure_windows().isEmpty());
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(int(platform.shown[0].kind), int(Kind::error));
        QCOMPARE(platform.shown[0].title, QString("Error"));
        QCOMPARE(platform.shown[0].text, "An error occurred: " + path + ": " + q(expected.error));
        return;
    }
    QVERIFY(platform.shown.empty());
    QVERIFY(figure != nullptr);
    // Exactly one figure may be open, and it must be the returned one. This relies on earlier
    // requests having closed theirs.
    QCOMPARE(figure_windows(), QList<FigureWindow*>{figure});
    QCOMPARE(int(figure->curves().parts().size()), expected.parts);
    // The expected count is for the whole curve, so the points of its separate parts are added up.
    int points = 0;
    for (const CurvePart& part : figure->curves().parts())
        points += static_cast<int>(part->x.size());
    QCOMPARE(points, expected.points);
    QCOMPARE(int(figure->labels().size()), expected.labels);
    // The legend has one text per part and a closing line that explains the black numbers: one
    // part gives two texts.
    QCOMPARE(figure->legend_texts().size(), expected.parts + 1);
    QCOMPARE(figure->legend_texts().last(),
             graph == Graph::force
                 ? QString("'Black numbers' = iterations within increment")
                 : QString("'Black numbers' = Node (top) & Load factor (bottom)"));
    QCOMPARE(figure->figure_title(),
             graph == Graph::force
                 ? QString("Project 1, combination \"BEM 012\", graph of u-values vs applied force")
                 : QString("Project 1, combination \"BEM 012\", graph of u-values vs step"));
    // Leaves no figure for the next request to count. When a check above fails and returns early,
    // cleanup() closes the window instead.
    close_figure_windows();
}

} // namespace

class GrfHandlersTest : public QObject {
    Q_OBJECT

  private:
    // A folder of its own for each case, made in init and removed in cleanup.
    std::optional<test::UniqueFolder> folder_;
    // Valid from init() to cleanup(), while folder_ holds the folder.
    std::filesystem::path dir_;

    // Replaces a file of the same name, which the test of a changing file relies on. The stream is
    // a temporary, so it is closed and the bytes are written out before the path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return from_fs_path(path);
    }

  private slots:
    // Qt Test calls init() and cleanup() around every test function and every table row, so files
    // from one case cannot reach the next.
    void init() {
        folder_.emplace("convdiag-reliability-qt-");
        dir_ = folder_->path();
    }
    void cleanup() {
        close_figure_windows();
        // The file exists in one test only, so the error code absorbs the failure in the others.
        // Its access is restored before the folder is removed.
        std::error_code ec;
        std::filesystem::permissions(dir_ / "unreadable.grf", std::filesystem::perms::owner_all,
                                     ec);
        folder_.reset();
    }

    void committed_cases_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<GraphOutcome>("force");
        QTest::addColumn<GraphOutcome>("step");
        // The case name serves both as the row's label and as the fixture's file name without
        // ".grf".
        for (const reliability::GrfCase& c : reliability::grf_cases)
            QTest::newRow(c.name) << QString(c.name) << c.force << c.step;
    }
    void committed_cases() {
        QFETCH(QString, fixture);
        QFETCH(GraphOutcome, force);
        QFETCH(GraphOutcome, step);
        const QString path = q(reliability::reliability_fixture(to_utf8(fixture) + ".grf"));
        expect_request(Graph::force, path, force);
        // A failed check inside expect_request returns from that helper alone, so the failure has
        // to be asked for here before the second request runs.
        if (QTest::currentTestFailed())
            return;
        expect_request(Graph::step, path, step);
    }

    void buttons_run_the_same_requests() {
        FakePlatform platform;
        MainWindow w(platform);
        fill_window(w, q(reliability::reliability_fixture("grf_valid.grf")));
        QTest::mouseClick(w.graph_force_button, Qt::LeftButton);
        QTest::mouseClick(w.graph_step_button, Qt::LeftButton);
        // Both figures are open together: a second request does not replace the first one's
        // window.
        QCOMPARE(figure_windows().size(), 2);
        close_figure_windows();

        fill_window(w, q(reliability::reliability_fixture("grf_nan.grf")));
        QTest::mouseClick(w.graph_step_button, Qt::LeftButton);
        QVERIFY(figure_windows().isEmpty());
        // The platform has recorded since the start of the test, so a count of one also shows that
        // the two good requests raised no box.
        QCOMPARE(platform.shown.size(), size_t(1));
        QVERIFY(platform.shown[0].text.endsWith(
            "line 6, column \"VALUE\": \"nan\" is not a finite number"));
    }

    void ten_megabyte_line() {
        std::string bytes = fixture_bytes("grf_valid.grf");
        // The searched text begins with ";0.00250;", which is 9 characters, so the digits go in
        // directly before "12". The cell grows to 10,000,002 bytes, above 8 MiB (8,388,608). The
        // force graph is still expected to draw normally; the step graph, which labels nodes, must
        // refuse the cell.
        bytes.insert(bytes.find(";0.00250;12\r\n") + 9, std::string(10'000'000, '7'));
        const QString path = q(write("long_line.grf", bytes));
        expect_request(Graph::force, path, reliability::regular_force);
        expect_request(Graph::step, path,
                       {"line 6, column \"NODE\": the cell is longer than 8 MiB"});
    }

    void gigabyte_file_is_refused_by_its_size() {
        const QString path = q(write("huge.grf", ""));
        // Grows the empty file to 2^30 = 1,073,741,824 bytes without writing any data, eight times
        // the 128 MiB limit. The expected message speaks of the size and not of the content, so
        // the check must come before parsing.
        std::filesystem::resize_file(dir_ / "huge.grf", std::uintmax_t{1} << 30);
        expect_request(Graph::step, path,
                       {"is too large to draw: 1073741824 bytes (1024 MiB); convergence tables are "
                        "drawn up to 128 MiB"});
    }

    void file_shrinks_or_is_replaced_between_requests() {
        const std::string valid = fixture_bytes("grf_valid.grf");
        const QString path = q(write("moving.grf", valid));
        expect_request(Graph::force, path, reliability::regular_force);
        // Cuts the table off before the first row that starts with "4000001;5;", leaving one part
        // with two points and two labels. A result kept from the request before would show the
        // full curve here.
        write("moving.grf", valid.substr(0, valid.find("4000001;5;")));
        expect_request(Graph::step, path, {nullptr, 1, 2, 2});
        write("moving.grf", fixture_bytes("grf_too_many_fields.grf"));
        expect_request(Graph::force, path,
                       {"line 5: expected 9 fields as in the header (line 1), found 10"});
        // With the file gone, the request must report that instead of drawing from anything read
        // earlier.
        std::filesystem::remove(dir_ / "moving.grf");
        expect_request(Graph::force, path, {"the file does not exist"});
    }

    void folder_where_a_file_was_expected() {
        // The folder carries a normal graph file name, so the name alone cannot tell the handler
        // what it is.
        std::filesystem::create_directory(dir_ / "$001$064.GRF4000001");
        const QString path = q(from_fs_path(dir_ / "$001$064.GRF4000001"));
        expect_request(Graph::force, path, {"is a folder, expected a convergence table file"});
        expect_request(Graph::step, path, {"is a folder, expected a convergence table file"});
    }

    void file_without_read_permission() {
        const QString path = q(write("unreadable.grf", fixture_bytes("grf_valid.grf")));
        std::filesystem::permissions(dir_ / "unreadable.grf", std::filesystem::perms::none);
        // Root reads any file: the requests then run as the unprivileged user "nobody", and
        // root again after (the real user id stays root, so it may come back).
        // The test folder is made for its owner alone: it is opened for passing through, so
        // that only the file's own bits stop the read.
        const bool as_root = ::geteuid() == 0;
        if (as_root) {
            std::filesystem::permissions(
                dir_, std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
                std::filesystem::perm_options::add);
            // Changes the effective user id alone, which is the one that file access is checked
            // against.
            QCOMPARE(::seteuid(65534), 0);
        }
        expect_request(Graph::force, path, {"cannot be opened for reading (Permission denied)"});
        expect_request(Graph::step, path, {"cannot be opened for reading (Permission denied)"});
        // Root has to be back before cleanup(), which changes the file's permissions and removes a
        // folder that belongs to root.
        if (as_root)
            QCOMPARE(::seteuid(0), 0);
    }

    // Typed as the graph file path, a FIFO or a device gets its box at once instead of
    // holding the main window.
    void fifo_or_device_is_refused_at_once() {
#ifdef _WIN32
        QSKIP("Windows file systems have no FIFOs");
#else
        const std::filesystem::path fifo = dir_ / "$001$064.GRF4000001";
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A
        // handler that opened the path before checking its kind would hang the test.
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        expect_request(
            Graph::force, q(from_fs_path(fifo)),
            {"is a FIFO (named pipe), not a regular file; expected a convergence table file"});
        // /dev/zero delivers bytes without end, so reading it to the end would never finish.
        // Systems without it skip this half.
        if (std::filesystem::exists("/dev/zero"))
            expect_request(
                Graph::step, "/dev/zero",
                {"is a character device, not a regular file; expected a convergence table file"});
#endif
    }
};

QTEST_MAIN(GrfHandlersTest)
#include "reliability_grf_handlers_test.moc"
