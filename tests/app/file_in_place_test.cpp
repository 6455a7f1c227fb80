// A graph data file given from outside (the command line, a drop) fills the main window as
// the user's own steps to it do: the same fields, the same boxes, the same trace.

#include "app/file_in_place.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "base/core/fs_text.h"
#include "base/qt/qt_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/sample_tree.h"
#include "tests/support/sample_tree_copy.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_fields.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

using namespace convdiag;
using test::TempTree;

namespace {

/// What is written to std::cout while `work` runs, line by line.
QStringList trace_of(const std::function<void()>& work) {
    std::ostringstream trace;
    std::streambuf* const old = std::cout.rdbuf(trace.rdbuf());
    work();
    std::cout.rdbuf(old);
    return from_utf8(trace.str()).split('\n', Qt::SkipEmptyParts);
}

QString items_of(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join(" | ") + " [" + combo->currentText() + "]";
}

/// Every field of the window and its state beside the widgets, one line each.
QStringList fields_of(const MainWindow& w) {
    return {"version: " + w.version_entry->text(),
            "base: " + w.base_TEMP_entry->text(),
            "project: " + w.project_number_entry->text(),
            "type: " + w.dropdown_analysis_type_menu->currentText(),
            "analyses: " + items_of(w.dropdown_menu),
            "dropdown_values: " + w.dropdown_values.join(" | "),
            "graph files: " + items_of(w.grf_dropdown),
            "name label: " + w.scia_name_var->text(),
            "current_scia_name: " + w.current_scia_name,
            "current_subfolder_path: " + w.current_subfolder_path,
            "graph file: " + w.file_path_entry->text(),
            "LOG: " + w.log_path_entry->text(),
            "sm_log: " + w.global_log_path_entry->text(),
            "entity: " + w.dropdown_graph_y_menu->currentText()};
}

/// Makes the user's choice of an item with the arrow key; the combo emits activated.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index - 1);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

/// Types a text into an entry as the user does; the key's release empties what depends on
/// the entry.
void type_into(QLineEdit* entry, const QString& text) {
    entry->setText(text);
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_End);
}

/// The user's road to one analysis's graph file, step by step.
void walk_by_hand(MainWindow& w, const QString& base, const sample_tree::Analysis& a) {
    type_into(w.base_TEMP_entry, base);
    type_into(w.project_number_entry, "1");
    choose(w.dropdown_analysis_type_menu, from_utf8(a.type));
    choose(w.dropdown_menu, from_utf8(a.folder));
    if (w.grf_dropdown->currentText() != from_utf8(a.grf))
        choose(w.grf_dropdown, from_utf8(a.grf));
}

/// Drops one local file on the window, as a file manager does.
void drop_on(MainWindow& w, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = w.rect().center();
    // The drop reaches the widget the drag entered.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QVERIFY(drop.isAccepted());
}

QString q(const std::string& utf8) {
    return from_utf8(utf8);
}

} // namespace

class FileInPlaceTest : public QObject {
    Q_OBJECT

  private slots:
    void fills_the_window_as_the_steps_to_the_file_do_data() {
        QTest::addColumn<int>("analysis");
        for (std::size_t i = 0; i < sample_tree::analyses.size(); ++i)
            QTest::addRow("%s", std::string(sample_tree::analyses[i].what).c_str())
                << static_cast<int>(i);
    }
    void fills_the_window_as_the_steps_to_the_file_do() {
        QFETCH(int, analysis);
        const sample_tree::Analysis& a = sample_tree::analyses[static_cast<std::size_t>(analysis)];
        TempTree tree;
        test::copy_sample_tree(tree);
        const QString base = q(tree.base());
        const QString folder = q(tree.path(test::sample_project + "/" + std::string(a.folder)));
        const QString grf = q(tree.path(test::sample_project + "/" + std::string(a.folder) + "/" +
                                        std::string(a.grf)));

        // From the command line, into a window just started.
        FakePlatform by_hand_platform;
        MainWindow by_hand(by_hand_platform);
        const QStringList hand_trace = trace_of([&] { walk_by_hand(by_hand, base, a); });
        FakePlatform started_platform;
        std::unique_ptr<MainWindow> started;
        const QStringList started_trace =
            trace_of([&] { started = start_up(started_platform, grf); });
        QCOMPARE(fields_of(*started), fields_of(by_hand));
        QCOMPARE(started_trace, hand_trace);
        QVERIFY(by_hand_platform.shown.empty());
        QVERIFY(started_platform.of_kind(FakePlatform::Kind::error).empty());

        // What the steps give, from the tree itself.
        const QChar sep = QChar::fromLatin1(native_separator);
        QCOMPARE(started->base_TEMP_entry->text(), base);
        QCOMPARE(started->project_number_entry->text(), QString("1"));
        QCOMPARE(started->dropdown_analysis_type_menu->currentText(), from_utf8(a.type));
        QCOMPARE(started->dropdown_menu->currentText(), from_utf8(a.folder));
        QCOMPARE(started->grf_dropdown->currentText(), from_utf8(a.grf));
        QCOMPARE(started->file_path_entry->text(), grf);
        QCOMPARE(started->current_scia_name, from_utf8(a.name));
        QCOMPARE(started->scia_name_var->text(), from_utf8(a.name));
        QCOMPARE(started->log_path_entry->text(), folder + sep + "$001$064.LOG");
        QCOMPARE(started->global_log_path_entry->text(),
                 q(tree.path(test::sample_project + "/$001$064.sm_log")));
        QCOMPARE(started->version_entry->text(), QString("26.0"));
        QCOMPARE(hand_trace.first(), QString("Selected version: 26.0"));
        QCOMPARE(hand_trace.last(),
                 "Final dropdown values: ['" + by_hand.dropdown_values.join("', '") + "']");

        // Dropped on a window that shows another analysis: what stood there goes, as the
        // steps empty it; the version stays, since a path does not tell it.
        FakePlatform stale_hand_platform, dropped_platform;
        MainWindow stale_by_hand(stale_hand_platform), dropped(dropped_platform);
        for (MainWindow* w : {&stale_by_hand, &dropped}) {
            w->version_entry->setText("24.0");
            w->project_number_entry->setText("3");
            w->dropdown_analysis_type_menu->setCurrentIndex(2);
            w->dropdown_graph_y_menu->setCurrentIndex(1);
            fill_derived_fields(*w);
        }
        const QStringList stale_hand_trace =
            trace_of([&] { walk_by_hand(stale_by_hand, base, a); });
        const QStringList dropped_trace = trace_of([&] { drop_on(dropped, grf); });
        QCOMPARE(fields_of(dropped), fields_of(stale_by_hand));
        QCOMPARE(dropped_trace, stale_hand_trace);
        QCOMPARE(dropped.version_entry->text(), QString("24.0"));
        QCOMPARE(dropped.dropdown_graph_y_menu->currentText(), QString("phi"));
        QCOMPARE(dropped.file_path_entry->text(), grf);
        QVERIFY(dropped_platform.shown.empty());
    }

    /// A path that names the same file in other words reaches it as well.
    void a_relative_path_is_taken_as_the_window_joins_it() {
        TempTree tree;
        test::copy_sample_tree(tree);
        const auto& a = sample_tree::analyses[2];
        const std::string relative =
            test::sample_project + "/" + std::string(a.folder) + "/./" + std::string(a.grf);
        const QString old_dir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(q(tree.base())));
        FakePlatform platform;
        MainWindow w(platform);
        trace_of([&] { take_graph_file(w, q(relative)); });
        QDir::setCurrent(old_dir);
        QCOMPARE(w.base_TEMP_entry->text(), q(tree.base()));
        QCOMPARE(w.file_path_entry->text(),
                 q(tree.path(test::sample_project + "/" + std::string(a.folder) + "/" +
                             std::string(a.grf))));
        QCOMPARE(w.scia_name_var->text(), from_utf8(a.name));
    }

    /// A step that fails on the way shows its box, as it does to the user; the file still
    /// stands in the graph file path, named as the export names it.
    void a_failing_step_shows_its_box_and_keeps_the_file() {
        TempTree tree;
        test::copy_sample_tree(tree);
        const auto& a = sample_tree::analyses[2];
        const std::string folder = test::sample_project + "/" + std::string(a.folder);
        std::filesystem::remove(to_fs_path(tree.path(folder + "/$001$064.LOG")));
        const QString grf = q(tree.path(folder + "/" + std::string(a.grf)));

        FakePlatform hand_platform, platform;
        MainWindow by_hand(hand_platform), w(platform);
        const QStringList hand_trace = trace_of([&] {
            type_into(by_hand.base_TEMP_entry, q(tree.base()));
            choose(by_hand.dropdown_analysis_type_menu, from_utf8(a.type));
            choose(by_hand.dropdown_menu, from_utf8(a.folder));
        });
        QCOMPARE(trace_of([&] { take_graph_file(w, grf); }), hand_trace);
        QCOMPARE(platform.shown.size(), 1u);
        QCOMPARE(platform.shown[0].title, hand_platform.shown.at(0).title);
        QCOMPARE(platform.shown[0].text, hand_platform.shown.at(0).text);
        QCOMPARE(platform.shown[0].text, "An error occurred: LOG file not found: " +
                                             q(tree.path(folder + "/$001$064.LOG")));
        QCOMPARE(w.dropdown_menu->currentText(), by_hand.dropdown_menu->currentText());
        QCOMPARE(w.log_path_entry->text(), QString());
        QCOMPARE(w.file_path_entry->text(), grf);
        QCOMPARE(w.current_scia_name, from_utf8(a.name));
    }

    /// Outside a TEMP tree only the graph file path is filled, and nothing is traced.
    void a_file_outside_a_tree_fills_the_graph_file_path_alone_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("with_info");
        QTest::newRow("project without an Info folder")
            << "$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001" << false;
        QTest::newRow("not in a project folder") << "runs/NL_0001/$001$064.GRF1000001" << true;
        QTest::newRow("an id that names no type")
            << "$001$064.EP_Model_1/NL_0001/$001$064.GRF9000001" << true;
        QTest::newRow("directly in the project folder")
            << "$001$064.EP_Model_1/$001$064.GRF1000001" << true;
    }
    void a_file_outside_a_tree_fills_the_graph_file_path_alone() {
        QFETCH(QString, file);
        QFETCH(bool, with_info);
        TempTree tree;
        const QString grf = q(tree.file(to_utf8(file), "PAR;PERCENT_FORCE;VALUE;STEP\n"));
        if (with_info)
            tree.an_file("$001$064.AN1000001", "x\nNL_0001\n\nx\nNC 101\n");

        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText("C:\\before");
        fill_derived_fields(w);
        QStringList expected = fields_of(w);
        QCOMPARE(trace_of([&] { drop_on(w, grf); }), QStringList());
        expected[7] = "name label: ";
        expected[8] = "current_scia_name: ";
        expected[10] = "graph file: " + grf;
        QCOMPARE(fields_of(w), expected);
        QVERIFY(platform.shown.empty());
    }
};

QTEST_MAIN(FileInPlaceTest)
#include "file_in_place_test.moc"
