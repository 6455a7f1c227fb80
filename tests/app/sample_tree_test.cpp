// Walks the committed sample TEMP tree (examples/TEMP) the way a user does: analysis type,
// analysis, graph file, as each choice is made with the keyboard.

#include "app/result_handlers.h"

#include "app/main_window.h"
#include "base/core/fs_text.h"
#include "tests/support/fake_platform.h"

#include <QTest>

#include <iostream>
#include <sstream>

using namespace convdiag;

namespace {

const QString base = QStringLiteral(CONVDIAG_SOURCE_DIR "/examples/TEMP");
const QChar sep = QChar::fromLatin1(native_separator);
const QString project = base + sep + "$001$064.EP_Model_1";

/// Makes the user's choice of an item with the arrow key; the combo emits activated.
void choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index - 1);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

} // namespace

class SampleTreeTest : public QObject {
    Q_OBJECT

  private slots:
    void walks_from_the_analysis_type_to_the_analysis_name_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("analyses"); // sorted; the listing order is the file system's
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<QStringList>("grf_files");
        QTest::addColumn<QStringList>("names");
        const QStringList stability{"STAB_IS_0001", "STAB_IS_0002"};
        QTest::addRow("stability, refined")
            << 0 << stability << "STAB_IS_0001" << QStringList{"$001$064.GRF4000001"}
            << QStringList{"BEM 012"};
        QTest::addRow("stability, big-endian AN file")
            << 0 << stability << "STAB_IS_0002" << QStringList{"$001$064.GRF4000002"}
            << QStringList{QString::fromUtf8("BEM 015 Stütze")};
        QTest::addRow("nonlinear analysis")
            << 1 << QStringList{"NL_0001"} << "NL_0001" << QStringList{"$001$064.GRF1000001"}
            << QStringList{"NC 101"};
        QTest::addRow("imperfection, shared folder")
            << 2 << QStringList{"GLOB_IMP_0001", "GLOB_IMP_0001"} << "GLOB_IMP_0001"
            << QStringList{"$001$064.GRF6000001", "$001$064.grf6000002"}
            << QStringList{"IMP 001", "IMP 002"};
    }
    void walks_from_the_analysis_type_to_the_analysis_name() {
        QFETCH(int, type);
        QFETCH(QStringList, analyses);
        QFETCH(QString, analysis);
        QFETCH(QStringList, grf_files);
        QFETCH(QStringList, names);

        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(base);

        std::ostringstream trace;
        std::streambuf* const old = std::cout.rdbuf(trace.rdbuf());
        choose(w.dropdown_analysis_type_menu, type);
        std::cout.rdbuf(old);

        QVERIFY(platform.shown.empty());
        QStringList listed;
        for (int i = 0; i < w.dropdown_menu->count(); ++i)
            listed.append(w.dropdown_menu->itemText(i));
        QCOMPARE(w.dropdown_values, listed);
        listed.sort();
        QCOMPARE(listed, analyses);
        QCOMPARE(w.dropdown_menu->currentIndex(), -1);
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
