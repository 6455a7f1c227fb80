// Walks the committed sample TEMP tree (examples/TEMP) the way a user does: analysis type,
// analysis, graph file, as each choice is made with the keyboard.

#include "app/main_window.h"
#include "base/core/fs_text.h"
#include "base/qt/qt_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/sample_tree.h"

#include <QTest>

#include <iostream>
#include <sstream>

using namespace convdiag;

namespace {

// The window gets exactly this text as its base path, and the expected paths are built on it as
// well, so both sides begin alike.
const QString base = QStringLiteral(CONVDIAG_SOURCE_DIR "/examples/TEMP");
const QChar sep = QChar::fromLatin1(native_separator);
// Built from the two constants above, which must stay ahead of it: within one source file, such
// objects are initialised in order of definition.
const QString project = base + sep + "$001$064.EP_Model_1";

/// Makes the user's choice of an item with the arrow key; the combo emits activated.
void choose(QComboBox* combo, int index) {
    // Setting the index from code does not emit activated, so the handler runs for the key press
    // alone. For index 0 this sets -1, which means no choice.
    combo->setCurrentIndex(index - 1);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

} // namespace

// Checks the window against the table in sample_tree, so a change to the sample files has to be
// matched there.
class SampleTreeTest : public QObject {
    Q_OBJECT

  private slots:
    /// One row per analysis folder of the sample tree, with the GRF files it lists and the
    /// names SCIA Engineer gives them.
    void walks_from_the_analysis_type_to_the_analysis_name_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("analyses"); // sorted; the listing order is the file system's
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<QStringList>("grf_files");
        QTest::addColumn<QStringList>("names");
        const auto& all = sample_tree::analyses;
        // Turns each run of neighbouring entries with the same folder into one row. With folders
        // A, A, B the first pass takes two entries and the second takes one. Entries of one folder
        // must therefore stay adjacent, or the folder would be split over two rows with incomplete
        // file lists.
        for (auto first = all.begin(); first != all.end();) {
            QStringList analyses;
            for (const std::string& folder : sample_tree::folders_of_type(first->type))
                analyses.append(QString::fromStdString(folder));
            QStringList grf_files, names;
            auto next = first;
            for (; next != all.end() && next->folder == first->folder; ++next) {
                grf_files.append(from_utf8(next->grf));
                names.append(from_utf8(next->name));
            }
            // The label goes through %s because addRow takes a printf format, and the string copy
            // provides the terminated text that needs.
            QTest::addRow("%s", std::string(first->what).c_str())
                << from_utf8(first->type) << analyses << from_utf8(first->folder) << grf_files
                << names;
            first = next;
        }
    }
    void walks_from_the_analysis_type_to_the_analysis_name() {
        QFETCH(QString, type);
        QFETCH(QStringList, analyses);
        QFETCH(QString, analysis);
        QFETCH(QStringList, grf_files);
        QFETCH(QStringList, names);

        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(base);

        std::ostringstream trace;
        std::streambuf* const old = std::cout.rdbuf(trace.rdbuf());
        choose(w.dropdown_analysis_type_menu, w.dropdown_analysis_type_menu->findText(type));
        // Restored before the first check, because a failing QVERIFY leaves the test and std::cout
        // would keep pointing at the destroyed trace.
        std::cout.rdbuf(old);

        QVERIFY(platform.shown.empty());
        QStringList listed;
        for (int i = 0; i < w.dropdown_menu->count(); ++i)
            listed.append(w.dropdown_menu->itemText(i));
        // Compared before sorting, so the stored values must match the menu in order as well as in
        // content.
        QCOMPARE(w.dropdown_values, listed);
        listed.sort();
        QCOMPARE(listed, analyses);
        QCOMPARE(w.dropdown_menu->currentIndex(), -1);
        // For the values A and B the output has to end in ['A', 'B'] and a newline, in the order
        // of the menu.
        QVERIFY(QString::fromStdString(trace.str())
                    .endsWith(QString("Final dropdown values: ['%1']\n")
                                  .arg(w.dropdown_values.join("', '"))));

        choose(w.dropdown_menu, w.dropdown_menu->findText(analysis));
        QVERIFY(platform.shown.empty());
        const QString folder = project + sep + analysis;
        QCOMPARE(w.current_subfolder_path, folder);
        QCOMPARE(w.log_path_entry->text(), folder + sep + "$001$064.LOG");
        QCOMPARE(w.global_log_path_entry->text(), project + sep + "$001$064.sm_log");
        QCOMPARE(w.grf_dropdown->count(), grf_files.size());
        for (int i = 0; i < grf_files.size(); ++i)
            QCOMPARE(w.grf_dropdown->itemText(i), grf_files[i]);

        // A lone graph file is selected by the window itself, so the path and the name must be
        // there without a further key press.
        if (grf_files.size() == 1) {
            QCOMPARE(w.grf_dropdown->currentIndex(), 0);
            QCOMPARE(w.file_path_entry->text(), folder + sep + grf_files[0]);
            QCOMPARE(w.scia_name_var->text(), names[0]);
            QCOMPARE(w.current_scia_name, names[0]);
            return;
        }
        QCOMPARE(w.grf_dropdown->currentIndex(), -1);
        QCOMPARE(w.file_path_entry->text(), QString());
        QCOMPARE(w.scia_name_var->text(), QString());
        // Visits the files in turn within one window, so each choice must also replace the path
        // and the name left by the one before.
        for (int i = 0; i < grf_files.size(); ++i) {
            choose(w.grf_dropdown, i);
            QCOMPARE(w.file_path_entry->text(), folder + sep + grf_files[i]);
            QCOMPARE(w.scia_name_var->text(), names[i]);
            QCOMPARE(w.current_scia_name, names[i]);
        }
        QVERIFY(platform.shown.empty());
    }
};

QTEST_MAIN(SampleTreeTest)
#include "sample_tree_test.moc"
