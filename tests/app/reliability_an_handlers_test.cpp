// Damaged and unusual AN files through the real handlers: the analysis list
// (populate_dropdown, from its button), the choice of an analysis (on_dropdown_change,
// from the keyboard) and the name look-up (get_scia_analysis_name). Each case ends in the
// expected error box or the expected fields, and the window holds nothing half done.

#include "app/analysis_list.h"
#include "app/file_selection.h"
#include "app/main_window.h"
#include "base/core/fs_text.h"
#include "base/qt/qt_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_tree.h"

#include <QTest>

#include <fstream>
#include <iostream>
#include <sstream>

using namespace convdiag;
using Kind = FakePlatform::Kind;
using test::TempTree;

namespace {

// The expected paths in the data table spell this folder name out again, so the two must change
// together.
const std::string project = "$001$064.EP_Model_1";

// Reads in binary mode so that byte order marks, line ends and an odd last byte reach the handlers
// unchanged. A fixture that cannot be opened gives an empty string, not a failure here.
std::string fixture_bytes(const std::string& name) {
    std::ifstream in(std::string(CONVDIAG_SOURCE_DIR) + "/tests/reliability/data/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A TEMP tree whose one AN file of the stability type is the fixture, with the analysis
/// folders its folder lines may name: NL_0001 below the project, "outside" beside it.
struct Tree {
    // Writes the same pair of analysis files, LOG and GRF, into NL_0001 and into "outside", and a
    // sm_log one level above each of them. A folder line leading to either place therefore finds a
    // complete analysis. The AN file itself goes into the project's Info folder, and its full path
    // is kept because the expected error texts begin with it.
    explicit Tree(const std::string& an_fixture) {
        an_path = tree.file(project + "/Info/$001$064.AN4000001", fixture_bytes(an_fixture));
        const std::string grf = fixture_bytes("grf_valid.grf");
        tree.file(project + "/$001$064.sm_log", "sm_log");
        tree.file(project + "/NL_0001/$001$064.LOG", "LOG");
        tree.file(project + "/NL_0001/$001$064.GRF4000001", grf);
        tree.file("$001$064.sm_log", "sm_log");
        tree.file("outside/$001$064.LOG", "LOG");
        tree.file("outside/$001$064.GRF4000001", grf);
    }
    TempTree tree;
    std::string an_path;
};

/// Keeps the analysis scan's trace out of the test log while it lives.
class QuietStdout {
  public:
    // The members are initialised in declaration order, so buffer_ exists before std::cout is
    // pointed at it and old_ receives the previous buffer. Swapping the two declarations would
    // break this.
    QuietStdout() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
    // Runs before buffer_ is destroyed, and also when a failed check returns early, so std::cout
    // is not left with a dead buffer.
    ~QuietStdout() { std::cout.rdbuf(old_); }
    std::string text() const { return buffer_.str(); }

  private:
    std::ostringstream buffer_;
    std::streambuf* old_;
};

QString q(const std::string& utf8) {
    return from_utf8(utf8);
}

} // namespace

// Both tests are table driven: Qt Test calls the function ending in _data first and then runs the
// test once per row, with a fresh tree and main window each time.
class AnHandlersTest : public QObject {
    Q_OBJECT

  private slots:
    // Empty columns steer the test. A row with scan_error stops after the scan, so its later
    // columns stay empty. A row with choice_error gets as far as choosing the folder, and its
    // grf_path and name_label stay empty. A row with neither must fill every field.
    void analysis_list_and_choice_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("scan_error"); // after "<AN path>: ", or empty
        QTest::addColumn<QString>("folder");     // the listed analysis folder
        QTest::addColumn<QString>("grf_path");   // relative to the base, or empty
        QTest::addColumn<QString>("name_label");
        QTest::addColumn<QString>(
            "choice_error"); // after "An error occurred: ", relative to the base

        // 83 bytes are 41 whole units and one byte left over, so the file is refused before a line
        // or column can be named.
        QTest::addRow("odd byte count") << "an_odd_byte_count.AN"
                                        << "not UTF-16 text: it has an odd number of bytes (83), "
                                           "but every UTF-16 unit takes two bytes"
                                        << ""
                                        << ""
                                        << ""
                                        << "";
        // A high surrogate (D800 to DBFF) is half a character and counts only when a low one (DC00
        // to DFFF) follows it directly.
        QTest::addRow("lone high surrogate") << "an_lone_high_surrogate.AN"
                                             << "not valid UTF-16 text at line 4, column 5 (byte "
                                                "72): high surrogate U+D83D has no partner"
                                             << ""
                                             << ""
                                             << ""
                                             << "";
        // The reverse case: U+DE00 is a low surrogate with no high one before it.
        QTest::addRow("lone low surrogate") << "an_lone_low_surrogate.AN"
                                            << "not valid UTF-16 text at line 4, column 5 (byte "
                                               "72): low surrogate U+DE00 has no partner"
                                            << ""
                                            << ""
                                            << ""
                                            << "";
        // The "ü" in the name shows that letters outside ASCII also survive the swapped byte
        // order, through to the label.
        QTest::addRow("big-endian BOM") << "an_big_endian_bom.AN"
                                        << ""
                                        << "NL_0001"
                                        << "$001$064.EP_Model_1/NL_0001/$001$064.GRF4000001"
                                        << "BEM 015 Stütze"
                                        << "";
        QTest::addRow("no BOM") << "an_no_bom.AN"
                                << ""
                                << "NL_0001"
                                << "$001$064.EP_Model_1/NL_0001/$001$064.GRF4000001"
                                << "BEM 012"
                                << "";
        // The folder line is still found and the graph file still chosen. The missing name shows
        // as "N/A" and raises no error box.
        QTest::addRow("three non-blank lines") << "an_three_non_blank_lines.AN"
                                               << ""
                                               << "NL_0001"
                                               << "$001$064.EP_Model_1/NL_0001/$001$064.GRF4000001"
                                               << "N/A"
                                               << "";
        // Joined as text: the folder beside the project is used, and its Info folder (which
        // is not there) is where the name would be looked up.
        QTest::addRow("folder with ..") << "an_dotdot_folder.AN"
                                        << ""
                                        << "../outside"
                                        << "$001$064.EP_Model_1/../outside/$001$064.GRF4000001"
                                        << "N/A"
                                        << "";
        // Joined as text, an absolute folder line stays below the project folder.
        QTest::addRow("absolute folder") << "an_absolute_folder.AN"
                                         << ""
                                         << "/etc"
                                         << ""
                                         << ""
                                         << "Folder not found: %1/$001$064.EP_Model_1//etc";
    }
    // Follows the user's path: scan by button, then choose by keyboard. A row leaves at the first
    // stage where it expects an error, after checking that the fields behind that stage were not
    // filled.
    void analysis_list_and_choice() {
        QFETCH(QString, fixture);
        QFETCH(QString, scan_error);
        QFETCH(QString, folder);
        QFETCH(QString, grf_path);
        QFETCH(QString, name_label);
        QFETCH(QString, choice_error);

        Tree t(to_utf8(fixture));
        const QString base = q(t.tree.base());
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(base);
        // A list from an earlier scan, which a failed scan must leave as it was.
        w.dropdown_menu->addItems({"OLD_1", "OLD_2"});
        w.dropdown_menu->setCurrentIndex(1);

        {
            // The quiet scope covers just the click and the check of the trace. That check has to
            // stand inside it, because the captured text goes away with the object.
            QuietStdout quiet;
            QTest::mouseClick(w.load_dropdown_button, Qt::LeftButton);
            if (!scan_error.isEmpty())
                QVERIFY(quiet.text().find("Error: " + t.an_path + ": " + to_utf8(scan_error)) !=
                        std::string::npos);
        }

        // One box, and the old list with its selection intact: the AN file must be read
        // successfully before the list is replaced. The box carries the same message as the trace,
        // behind a different prefix.
        if (!scan_error.isEmpty()) {
            QCOMPARE(platform.shown.size(), size_t(1));
            QCOMPARE(int(platform.shown[0].kind), int(Kind::error));
            QCOMPARE(platform.shown[0].title, QString("Error"));
            QCOMPARE(platform.shown[0].text,
                     "An error occurred: " + q(t.an_path) + ": " + scan_error);
            QCOMPARE(w.dropdown_menu->count(), 2);
            QCOMPARE(w.dropdown_menu->currentText(), QString("OLD_2"));
            QCOMPARE(w.file_path_entry->text(), QString());
            QCOMPARE(w.grf_dropdown->count(), 0);
            return;
        }
        QVERIFY(platform.shown.empty());
        QCOMPARE(w.dropdown_menu->count(), 1);
        QCOMPARE(w.dropdown_menu->itemText(0), folder);
        // The new list starts with nothing selected. That matters for the key press below: Down
        // moves from -1 to 0 and so counts as a choice, while on a single entry already selected
        // it would change nothing.
        QCOMPARE(w.dropdown_menu->currentIndex(), -1);

        w.dropdown_menu->setFocus();
        QTest::keyClick(w.dropdown_menu, Qt::Key_Down);
        QCOMPARE(w.dropdown_menu->currentText(), folder);
        // The path is a plain join and is set even when the choice then fails, which is why this
        // stands before the error branch. For "/etc" it gives the project folder followed by
        // "//etc", the same double slash as in the expected message.
        QCOMPARE(w.current_subfolder_path, base + "/$001$064.EP_Model_1/" + folder);
        // The message holds %1 because the base folder is known only once the tree exists; arg()
        // puts it in here.
        if (!choice_error.isEmpty()) {
            QCOMPARE(platform.shown.size(), size_t(1));
            QCOMPARE(platform.shown[0].text, "An error occurred: " + choice_error.arg(base));
            QCOMPARE(w.log_path_entry->text(), QString());
            QCOMPARE(w.global_log_path_entry->text(), QString());
            QCOMPARE(w.grf_dropdown->count(), 0);
            QCOMPARE(w.file_path_entry->text(), QString());
            QCOMPARE(w.scia_name_var->text(), QString());
            return;
        }
        QVERIFY(platform.shown.empty());
        // Compared as text, so for the ".." row the path must keep "/../outside/" and not be
        // shortened.
        QCOMPARE(w.file_path_entry->text(), base + "/" + grf_path);
        QCOMPARE(w.log_path_entry->text(), w.current_subfolder_path + "/$001$064.LOG");
        QCOMPARE(w.grf_dropdown->currentText(), QString("$001$064.GRF4000001"));
        QCOMPARE(w.scia_name_var->text(), name_label);
        // "N/A" is for display alone. The stored name stays empty, so code that reads it need not
        // know the placeholder.
        QCOMPARE(w.current_scia_name, name_label == "N/A" ? QString() : name_label);
    }

    // The three damaged files, which stop the scan with an error box above, must here give an
    // empty name.
    void name_look_up_never_fails_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addRow("odd byte count") << "an_odd_byte_count.AN"
                                        << "";
        QTest::addRow("lone high surrogate") << "an_lone_high_surrogate.AN"
                                             << "";
        QTest::addRow("lone low surrogate") << "an_lone_low_surrogate.AN"
                                            << "";
        QTest::addRow("big-endian BOM") << "an_big_endian_bom.AN"
                                        << "BEM 015 Stütze";
        QTest::addRow("no BOM") << "an_no_bom.AN"
                                << "BEM 012";
        QTest::addRow("three non-blank lines") << "an_three_non_blank_lines.AN"
                                               << "";
        // Finds a name here but shows "N/A" in the test above. This test looks from NL_0001, whose
        // parent has the Info folder; there the look-up starts from "outside", whose parent has
        // none.
        QTest::addRow("folder with ..") << "an_dotdot_folder.AN"
                                        << "BEM 012";
    }
    void name_look_up_never_fails() {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        Tree t(to_utf8(fixture));
        FakePlatform platform;
        MainWindow w(platform);
        // Set by hand, without a scan or a choice, so the look-up is tested alone. It works from
        // this folder and the graph file's name.
        w.current_subfolder_path = q(t.tree.path(project + "/NL_0001"));
        QCOMPARE(get_scia_analysis_name(w, "$001$064.GRF4000001"), name);
        // The same file name with a lower-case extension must give the same name, so the look-up
        // may not depend on letter case.
        QCOMPARE(get_scia_analysis_name(w, "$001$064.grf4000001"), name);
        // Holds for the damaged rows too: a name that cannot be read is no reason to interrupt the
        // user.
        QVERIFY(platform.shown.empty());
    }
};

QTEST_MAIN(AnHandlersTest)
#include "reliability_an_handlers_test.moc"
