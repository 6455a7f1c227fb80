/*
 * Drives a MainWindow with mouse clicks, key presses or direct handler calls, and checks how the
 * registry look-up, the analysis list, the graph-file list and the SCIA name follow from one
 * another. A FakePlatform supplies the scripted answers and records the dialogs, while a TempTree
 * stands in for the TEMP folder where a test needs files. A test sets its input entries first,
 * then fills the derived fields with known values where it needs them, and only then acts. Results
 * are read back from the widgets, the window's own fields, the recorded dialogs and, for scans,
 * captured standard output.
 */
#include "app/file_selection.h"
#include "app/registry_path.h"

#include "app/main_window.h"
#include "base/core/fs_text.h"
#include "base/qt/qt_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_fields.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <iostream>
#include <sstream>

using namespace convdiag;
using Kind = FakePlatform::Kind;
using test::TempTree;

// Lets the test table carry the outcome inside a QVariant. The macro specialises a Qt template, so
// it has to stand at global scope and ahead of the addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(convdiag::RegistryRead::Outcome)

namespace {

// Project folder relative to the temporary tree. The 1 after $00 is the project number: with that
// entry left empty, the failed-scan test expects $00$064.EP_Model_1 instead.
const std::string project = "$001$064.EP_Model_1";

/// Collects what is written to std::cout while it lives.
class CapturedStdout {
  public:
    // The call to rdbuf installs the new buffer and returns the previous one, so a single
    // initialiser both redirects and remembers.
    CapturedStdout() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
    // Runs before buffer_ is destroyed, so std::cout never points at a dead buffer, even when a
    // failed check leaves the test early.
    ~CapturedStdout() { std::cout.rdbuf(old_); }
    // Dropping empty parts means the final newline adds no entry, so last() is the last text
    // printed. Indices therefore count non-empty lines.
    QStringList lines() const { return from_utf8(buffer_.str()).split('\n', Qt::SkipEmptyParts); }

  private:
    // Must stay declared before old_: members are initialised in declaration order, and the
    // initialiser of old_ already uses this buffer.
    std::ostringstream buffer_;
    std::streambuf* old_;
};

QString q(const std::string& utf8) {
    return from_utf8(utf8);
}

// Expects the values that fill_derived_fields puts in, so the two have to change together. A
// failed QCOMPARE returns from this helper only: the test is marked as failed, but its caller
// carries on.
void expect_derived_fields_kept(const MainWindow& w) {
    QCOMPARE(w.dropdown_menu->count(), 2);
    QCOMPARE(w.dropdown_menu->currentText(), QString("NL_02"));
    QCOMPARE(w.grf_dropdown->currentText(), QString("$001$064.GRF1000001"));
    QCOMPARE(w.file_path_entry->text(), QString("grf"));
    QCOMPARE(w.log_path_entry->text(), QString("log"));
    QCOMPARE(w.global_log_path_entry->text(), QString("smlog"));
    QCOMPARE(w.scia_name_var->text(), QString("BEM 012"));
}

/// Chooses the item after the shown one, as the user does with the arrow key; the combo
/// then emits activated like a mouse choice.
void choose_next(QComboBox* combo) {
    combo->setFocus();
    // From index -1 the key lands on item 0, which is why tests set -1 when they want the first
    // item. On the last item there is no next one, so nothing is emitted.
    QTest::keyClick(combo, Qt::Key_Down);
}

/// Fills one analysis folder: its LOG, the project's sm_log, the GRF files and, for each
/// GRF id given a name, its AN file.
void make_analysis(const TempTree& tree, const std::string& folder,
                   const std::vector<std::pair<std::string, std::string>>& grf_and_name) {
    // The sm_log belongs to the project and lies one level above the analysis folder, while the
    // LOG and the GRF files lie inside it.
    tree.file(project + "/$001$064.sm_log", "sm_log");
    tree.file(project + "/" + folder + "/$001$064.LOG", "LOG");
    for (const auto& [grf, name] : grf_and_name) {
        tree.file(project + "/" + folder + "/" + grf, "ID;STEP\r\n");
        // An empty name leaves the GRF file without an AN file, which is how tests set up a graph
        // file whose analysis cannot be named.
        if (name.empty())
            continue;
        // Skips the 12 characters of $001$064.GRF, so $001$064.GRF1000001 gives 1000001. The
        // letter case of GRF does not matter here, but a name shorter than 12 characters would
        // make substr throw.
        const std::string id = grf.substr(12);
        // The second line holds the folder name that the analysis list shows, and the fifth line
        // the SCIA name. The lines end in CRLF, yet the names expected later have no carriage
        // return.
        tree.an_file("$001$064.AN" + id,
                     "Analysis\r\n" + folder + "\r\n\r\n" + id + "\r\n" + name + "\r\n");
    }
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data is called first to
// fill the table for the slot it is named after.
class ResultHandlersTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row scripts one registry answer together with the user's replies, and lists the dialogs
    // that must follow, in order.
    void registry_outcomes_data() {
        QTest::addColumn<RegistryRead::Outcome>("outcome");
        QTest::addColumn<QString>("registry_text");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("picked"); // a null string: the picker is cancelled
        QTest::addColumn<QString>("expected_entry");
        QTest::addColumn<QList<int>>("expected_kinds");

        // The same path that the test types into the entry before the click, so the failure row
        // can expect it back unchanged.
        const QString before = "C:\\old\\TEMP";
        using O = RegistryRead::Outcome;
        QTest::addRow("value") << O::value << "C:\\Users\\me\\AppData\\Local\\Temp\\SCIA"
                               << QList<bool>{} << QString()
                               << "C:\\Users\\me\\AppData\\Local\\Temp\\SCIA" << QList<int>{};
        // The percent reference has to reach the entry as text. Expanding it would give a
        // different path and fail the row.
        QTest::addRow("environment reference unexpanded")
            << O::value << "%USERPROFILE%\\Temp" << QList<bool>{} << QString()
            << "%USERPROFILE%\\Temp" << QList<int>{};
        QTest::addRow("not found, yes, folder picked")
            << O::not_found << "" << QList<bool>{true} << "/home/me/TEMP"
            << "/home/me/TEMP" << QList<int>{int(Kind::question), int(Kind::directory_picker)};
        // Cancelling the picker empties the entry instead of bringing the old path back.
        QTest::addRow("not found, yes, cancelled")
            << O::not_found << "" << QList<bool>{true} << QString() << ""
            << QList<int>{int(Kind::question), int(Kind::directory_picker)};
        // The picker would answer /never if it were opened, so a wrong turn shows both in the
        // entry and in the list of dialogs.
        QTest::addRow("not found, no") << O::not_found << "" << QList<bool>{false} << "/never"
                                       << "" << QList<int>{int(Kind::question)};
        // For this outcome the text column is the error message, not a path. It comes back in the
        // dialog as "An error occurred: Access is denied."
        QTest::addRow("other failure keeps the entry")
            << O::failure << "Access is denied." << QList<bool>{} << QString() << before
            << QList<int>{int(Kind::error)};
    }
    // Runs each row twice, first through the button and then through a direct call, because only
    // the direct call shows the return value.
    void registry_outcomes() {
        QFETCH(RegistryRead::Outcome, outcome);
        QFETCH(QString, registry_text);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, picked);
        QFETCH(QString, expected_entry);
        QFETCH(QList<int>, expected_kinds);

        FakePlatform platform;
        platform.registry_answer = {outcome, to_utf8(registry_text)};
        platform.yes_no_answers.assign(answers.begin(), answers.end());
        // Tests for null, not for empty: a null string leaves picked_directory as the fake made
        // it, which stands for a cancelled picker.
        if (!picked.isNull())
            platform.picked_directory = picked;
        MainWindow w(platform);
        w.base_TEMP_entry->setText("C:\\old\\TEMP");
        fill_derived_fields(w);

        QTest::mouseClick(w.registry_path_button, Qt::LeftButton);

        // One read is recorded as key, bar, value name, with the version 26.0 that the window
        // starts with. This is checked before the direct call below, which reads the registry
        // again.
        QCOMPARE(platform.registry_reads,
                 std::vector<std::string>{"Software\\SCIA\\Esa\\26.0\\Admin\\Dir|TEMP"});
        QCOMPARE(w.base_TEMP_entry->text(), expected_entry);
        QList<int> kinds;
        for (const FakePlatform::Shown& s : platform.shown)
            kinds.append(int(s.kind));
        // Comparing whole lists fixes both the number and the order of the dialogs, so the loop
        // after it needs to check only their texts.
        QCOMPARE(kinds, expected_kinds);
        for (const FakePlatform::Shown& s : platform.shown) {
            if (s.kind == Kind::question) {
                QCOMPARE(s.title, QString("Registry Key Not Found"));
                QCOMPARE(
                    s.text,
                    QString("Registry key for version 26.0 not found. Would you like to input the "
                            "corresponding SCIA Engineer 'TEMP' base path manually?"));
            } else if (s.kind == Kind::directory_picker) {
                QCOMPARE(s.title, QString("Select Base Directory"));
            } else if (s.kind == Kind::error) {
                QCOMPARE(s.title, QString("Error"));
                QCOMPARE(s.text, QString("An error occurred: Access is denied."));
            }
        }
        // Written by the program, not typed: what was derived from the old path stays.
        expect_derived_fields_kept(w);

        // The handler returns what it wrote, and nothing when it wrote nothing.
        platform.yes_no_answers.assign(answers.begin(), answers.end());
        // A failure writes nothing and must return an empty string even though the entry still
        // holds a path. QCOMPARE treats null and empty QStrings as equal, so this does not tell
        // them apart.
        const QString returned = get_registry_path(w);
        QCOMPARE(returned, outcome == RegistryRead::Outcome::failure ? QString() : expected_entry);
    }

    // The version 25.10 is looked up as 25.1, its first four characters, and the question to the
    // user names the shortened version too.
    void version_is_cut_to_four_characters() {
        FakePlatform platform;
        platform.registry_answer = {RegistryRead::Outcome::not_found, {}};
        platform.yes_no_answers = {false};
        MainWindow w(platform);
        w.version_entry->setText("25.10");
        w.base_TEMP_entry->setText("/typed/by/hand");
        QCOMPARE(get_registry_path(w), QString());
        QCOMPARE(platform.registry_reads,
                 std::vector<std::string>{"Software\\SCIA\\Esa\\25.1\\Admin\\Dir|TEMP"});
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(platform.shown[0].text,
                 QString("Registry key for version 25.1 not found. Would you like to input "
                         "the corresponding SCIA Engineer 'TEMP' base path manually?"));
        // Answering no clears even a path that was in the entry beforehand, while the version
        // entry keeps its full text.
        QCOMPARE(w.base_TEMP_entry->text(), QString());
        QCOMPARE(w.version_entry->text(), QString("25.10"));
    }

    // Two AN files of the chosen type name the same analysis, and a third belongs to another type
    // and must stay out of the list.
    void choosing_an_analysis_type_resets_then_lists_the_analyses() {
        TempTree tree;
        tree.an_file("$001$064.AN1000001", "Analysis\r\nNL_0001\r\n");
        tree.an_file("$001$064.AN1000002", "Analysis\r\nNL_0001\r\n");
        tree.an_file("$001$064.AN4000001", "Analysis\r\nSTAB_IS_0001\r\n");
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(q(tree.base()));
        fill_derived_fields(w);

        CapturedStdout out;
        choose_next(w.dropdown_analysis_type_menu); // to "Nonlinear analysis"

        QVERIFY(platform.shown.empty());
        QCOMPARE(w.dropdown_menu->count(), 2);
        QCOMPARE(w.dropdown_menu->itemText(0), QString("NL_0001"));
        // Two AN files that name one folder give two entries: the list is not freed of duplicates.
        QCOMPARE(w.dropdown_menu->itemText(1), QString("NL_0001"));
        // Nothing is preselected, so the user has to choose an analysis before any file is looked
        // up.
        QCOMPARE(w.dropdown_menu->currentIndex(), -1);
        QCOMPARE(w.dropdown_menu->currentText(), QString());
        QCOMPARE(w.dropdown_values, QStringList({"NL_0001", "NL_0001"}));
        // reset_ui ran first.
        QCOMPARE(w.file_path_entry->text(), QString());
        QCOMPARE(w.log_path_entry->text(), QString());
        QCOMPARE(w.grf_dropdown->count(), 0);
        QCOMPARE(w.scia_name_var->text(), QString());

        const QStringList lines = out.lines();
        // Five lines describe the settings and the Info folder, two follow for each of the two AN
        // files, and one gives the result: 5 + 2 * 2 + 1 = 10.
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0], QString("Selected version: 26.0"));
        QCOMPARE(lines[1], QString("Project number: 1"));
        QCOMPARE(lines[2], "Base path: " + q(tree.base()));
        QCOMPARE(lines[3], QString("Selected analysis type: Nonlinear analysis"));
        QCOMPARE(lines[4], "Info folder path: " + q(tree.path(project + "/Info")));
        // The last digit is left off because either AN1000001 or AN1000002 may be read first.
        QVERIFY(lines[5].startsWith("Reading file: " +
                                    q(tree.path(project + "/Info/$001$064.AN100000"))));
        QCOMPARE(lines[6], QString("Added to dropdown: NL_0001"));
        QCOMPARE(lines[9], QString("Final dropdown values: ['NL_0001', 'NL_0001']"));
    }

    // Both rows end in one error dialog but fail at different points, which shows in what is left
    // of dropdown_values.
    void a_failed_scan_keeps_the_analysis_list_and_the_file_fields_data() {
        QTest::addColumn<QString>("project_order");
        QTest::addColumn<bool>("info_is_there");
        QTest::addColumn<QString>("description"); // %1: the base path
        QTest::addColumn<QStringList>("values_after");
        // The empty project number leads to a folder that does not exist, and the scan stops
        // before it touches dropdown_values.
        QTest::addRow("no Info folder")
            << "" << false << "Info folder not found at: %1/$00$064.EP_Model_1/Info"
            << QStringList({"NL_01", "NL_02"});
        // A folder bears the name of an AN file of the type shown at the start. By the time
        // reading it fails, dropdown_values is already empty, although the menu still shows its
        // two items.
        QTest::addRow("matching folder")
            << "1" << true
            << "%1/$001$064.EP_Model_1/Info/$001$064.AN4000002: is a folder, expected a file"
            << QStringList();
    }
    void a_failed_scan_keeps_the_analysis_list_and_the_file_fields() {
        QFETCH(QString, project_order);
        QFETCH(bool, info_is_there);
        QFETCH(QString, description);
        QFETCH(QStringList, values_after);
        TempTree tree;
        if (info_is_there)
            tree.folder(project + "/Info/$001$064.AN4000002");
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(q(tree.base()));
        w.project_number_entry->setText(project_order);
        fill_derived_fields(w);

        CapturedStdout out;
        QTest::mouseClick(w.load_dropdown_button, Qt::LeftButton);

        // The program joins with the system's separator.
        const QString expected = QDir::toNativeSeparators(description.arg(q(tree.base())));
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(int(platform.shown[0].kind), int(Kind::error));
        QCOMPARE(platform.shown[0].title, QString("Error"));
        QCOMPARE(platform.shown[0].text, "An error occurred: " + expected);
        // The same description goes to the dialog and to standard output, each with its own
        // prefix.
        QCOMPARE(out.lines().last(), "Error: " + expected);
        expect_derived_fields_kept(w);
        QCOMPARE(w.dropdown_values, values_after);
    }

    // Unlike a change of analysis type, the button replaces the analysis list without a reset, so
    // the paths and the name of the earlier choice stay.
    void the_load_button_lists_without_emptying_the_file_fields() {
        TempTree tree;
        tree.an_file("$001$064.AN4000001", "Analysis\r\nSTAB_IS_0001\r\n");
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(q(tree.base()));
        fill_derived_fields(w);
        CapturedStdout out;
        QTest::mouseClick(w.load_dropdown_button, Qt::LeftButton);
        // The two items from fill_derived_fields have been replaced, not added to.
        QCOMPARE(w.dropdown_menu->count(), 1);
        QCOMPARE(w.dropdown_menu->currentIndex(), -1);
        QCOMPARE(w.file_path_entry->text(), QString("grf"));
        QCOMPARE(w.scia_name_var->text(), QString("BEM 012"));
        QCOMPARE(out.lines().last(), QString("Final dropdown values: ['STAB_IS_0001']"));
    }

    // With a single GRF file there is nothing to decide, so choosing the analysis also fills the
    // file path and the name.
    void one_graph_file_is_chosen_at_once() {
        TempTree tree;
        make_analysis(tree, "NL_0001", {{"$001$064.GRF1000001", "NC 101"}});
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(q(tree.base()));
        w.dropdown_menu->addItem("NL_0001");
        // Adding an item to an empty combo selects it, and the arrow key would then have no next
        // item to move to.
        w.dropdown_menu->setCurrentIndex(-1);
        // Old text that must be overwritten, so the check below cannot pass on an entry that
        // nobody touched.
        w.file_path_entry->setText("stale");

        choose_next(w.dropdown_menu);

        QVERIFY(platform.shown.empty());
        const QString folder = q(tree.path(project + "/NL_0001"));
        QCOMPARE(w.current_subfolder_path, folder);
        QCOMPARE(w.log_path_entry->text(), q(tree.path(project + "/NL_0001/$001$064.LOG")));
        QCOMPARE(w.global_log_path_entry->text(), q(tree.path(project + "/$001$064.sm_log")));
        QCOMPARE(w.grf_dropdown->count(), 1);
        QCOMPARE(w.grf_dropdown->currentText(), QString("$001$064.GRF1000001"));
        QCOMPARE(w.file_path_entry->text(), q(tree.path(project + "/NL_0001/$001$064.GRF1000001")));
        QCOMPARE(w.current_scia_name, QString("NC 101"));
        QCOMPARE(w.scia_name_var->text(), QString("NC 101"));
    }

    // Follows the other branch: the logs are filled at once, but the path and the name wait until
    // a graph file is chosen.
    void several_graph_files_wait_for_the_choice() {
        TempTree tree;
        make_analysis(tree, "GLOB_IMP_0001",
                      {{"$001$064.grf6000001", "IMP 001"},
                       {"$001$064.GRF6000009", ""},
                       {"$001$064.GRF6000002", "IMP 002"}});
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(q(tree.base()));
        w.dropdown_menu->addItems({"NL_0001", "GLOB_IMP_0001"});
        // Starts on the first item so that the arrow key moves to GLOB_IMP_0001.
        w.dropdown_menu->setCurrentIndex(0);

        choose_next(w.dropdown_menu);

        QVERIFY(platform.shown.empty());
        QCOMPARE(w.grf_dropdown->count(), 3);
        // The files were created in another order. The list is sorted by character code, where
        // capital G comes before small g, so the lower-case name ends up last.
        QCOMPARE(w.grf_dropdown->itemText(0), QString("$001$064.GRF6000002"));
        QCOMPARE(w.grf_dropdown->itemText(1), QString("$001$064.GRF6000009"));
        QCOMPARE(w.grf_dropdown->itemText(2), QString("$001$064.grf6000001"));
        QCOMPARE(w.grf_dropdown->currentIndex(), -1);
        QCOMPARE(w.file_path_entry->text(), QString());
        QCOMPARE(w.scia_name_var->text(), QString());
        QVERIFY(!w.log_path_entry->text().isEmpty());

        const QString folder =
            q(tree.path(project + "/GLOB_IMP_0001")) + QChar::fromLatin1(native_separator);
        choose_next(w.grf_dropdown);
        QCOMPARE(w.file_path_entry->text(), folder + "$001$064.GRF6000002");
        QCOMPARE(w.scia_name_var->text(), QString("IMP 002"));
        choose_next(w.grf_dropdown); // no AN file for this one
        QCOMPARE(w.file_path_entry->text(), folder + "$001$064.GRF6000009");
        // The field stays empty when no name is found; N/A is text for the label alone.
        QCOMPARE(w.current_scia_name, QString());
        QCOMPARE(w.scia_name_var->text(), QString("N/A"));
        choose_next(w.grf_dropdown); // lower case: looked up as $001$064.AN6000001
        QCOMPARE(w.file_path_entry->text(), folder + "$001$064.grf6000001");
        QCOMPARE(w.scia_name_var->text(), QString("IMP 001"));
        QVERIFY(platform.shown.empty());
    }

    // The tooltips are set when the list is filled, before any graph file is chosen. The letter ř
    // checks that a name beyond ASCII gets from the AN file to the screen.
    void each_graph_file_names_its_analysis_in_its_tooltip() {
        TempTree tree;
        make_analysis(tree, "GLOB_IMP_0001",
                      {{"$001$064.grf6000001", "IMP 001"},
                       {"$001$064.GRF6000009", ""},
                       {"$001$064.GRF6000002", "Imperfection ř 2"},
                       {"$001$064.GRF6000003", ""}});
        // An AN file too short to hold a name names no analysis either.
        tree.an_file("$001$064.AN6000003", "Analysis\r\nGLOB_IMP_0001\r\n");
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(q(tree.base()));
        w.dropdown_menu->addItems({"NL_0001", "GLOB_IMP_0001"});
        w.dropdown_menu->setCurrentIndex(0);

        choose_next(w.dropdown_menu);

        QVERIFY(platform.shown.empty());
        const QString none = "No AN file in the Info folder names the analysis of this file.";
        // Given in the order of the list, not of creation, so that names[i] and tips[i] describe
        // the same item.
        const QStringList names = {"$001$064.GRF6000002", "$001$064.GRF6000003",
                                   "$001$064.GRF6000009", "$001$064.grf6000001"};
        const QStringList tips = {"Analysis within SCIA: Imperfection ř 2", none, none,
                                  "Analysis within SCIA: IMP 001"};
        QCOMPARE(w.grf_dropdown->count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(w.grf_dropdown->itemText(i), names[i]);
            QCOMPARE(w.grf_dropdown->itemData(i, Qt::ToolTipRole).toString(), tips[i]);
        }
        // Choosing a file shows its name as before; the tooltips stay.
        choose_next(w.grf_dropdown);
        QCOMPARE(w.scia_name_var->text(), QString("Imperfection ř 2"));
        QCOMPARE(w.grf_dropdown->itemData(3, Qt::ToolTipRole).toString(), tips[3]);
    }

    // The rows fail at two successive steps, the logs and then the GRF files, to show which fields
    // each step has filled by then.
    void a_failed_look_up_keeps_what_it_found_before_data() {
        QTest::addColumn<bool>("with_sm_log");
        QTest::addColumn<QString>("description"); // %1: the project folder
        QTest::addColumn<bool>("logs_filled");
        // The analysis has its own LOG here, yet both log entries stay empty: neither is written
        // until both files are found.
        QTest::addRow("no sm_log")
            << false << "Global LOG file not found: %1/$001$064.sm_log" << false;
        QTest::addRow("no GRF file") << true << "No GRF files found in: %1/NL_0001" << true;
    }
    void a_failed_look_up_keeps_what_it_found_before() {
        QFETCH(bool, with_sm_log);
        QFETCH(QString, description);
        QFETCH(bool, logs_filled);
        TempTree tree;
        tree.file(project + "/NL_0001/$001$064.LOG");
        if (with_sm_log)
            tree.file(project + "/$001$064.sm_log");
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(q(tree.base()));
        fill_derived_fields(w);
        // Goes in front of the two items already there. With the index at -1, the arrow key then
        // picks it.
        w.dropdown_menu->insertItem(0, "NL_0001");
        w.dropdown_menu->setCurrentIndex(-1);

        choose_next(w.dropdown_menu);

        const QString project_folder = q(tree.path(project));
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(platform.shown[0].title, QString("Error"));
        QCOMPARE(platform.shown[0].text,
                 "An error occurred: " + QDir::toNativeSeparators(description.arg(project_folder)));
        // The folder is stored before the files are looked up, so it is set even though the
        // look-up fails.
        QCOMPARE(w.current_subfolder_path, q(tree.path(project + "/NL_0001")));
        QCOMPARE(w.log_path_entry->text(),
                 logs_filled ? q(tree.path(project + "/NL_0001/$001$064.LOG")) : QString());
        QCOMPARE(w.global_log_path_entry->text(),
                 logs_filled ? q(tree.path(project + "/$001$064.sm_log")) : QString());
        // The graph file, path and name filled in beforehand are gone: a failed look-up does not
        // leave the previous analysis on show.
        QCOMPARE(w.grf_dropdown->count(), 0);
        QCOMPARE(w.file_path_entry->text(), QString());
        QCOMPARE(w.scia_name_var->text(), QString());
        // Two items from fill_derived_fields plus the inserted one: an error leaves the analysis
        // list alone.
        QCOMPARE(w.dropdown_menu->count(), 3);
    }

    // Calls the handlers directly, since an empty combo has no item for the arrow key to choose.
    void nothing_chosen_changes_nothing() {
        FakePlatform platform;
        MainWindow w(platform);
        w.current_subfolder_path = "/T/NL_01";
        generate_file_path(w);
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(platform.shown[0].text,
                 QString("An error occurred: Please select a value from the dropdown menu."));
        QCOMPARE(w.current_subfolder_path, QString("/T/NL_01"));
        // Without an analysis folder, a graph-file choice does nothing either.
        w.current_subfolder_path.clear();
        // The first item added to an empty combo becomes the current one, so the missing folder is
        // what stops the handler here.
        w.grf_dropdown->addItem("$001$064.GRF1000001");
        on_grf_dropdown_change(w);
        QCOMPARE(w.file_path_entry->text(), QString());
        QCOMPARE(w.scia_name_var->text(), QString());
    }
};

// Supplies main with the application object that widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ResultHandlersTest)
#include "result_handlers_test.moc"
