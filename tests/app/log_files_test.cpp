/*
 * Simulates clicks on the main window's log buttons and help buttons and checks what reaches the
 * platform object. Each test makes its own FakePlatform first and then a MainWindow on top of it,
 * so messages and opened paths are read from one recorder per window. Input travels from an entry
 * through a button, found by object name, and ends either as a recorded message or as a recorded
 * opened path. The tests check that the two outcomes exclude each other. The data functions feed
 * the same test body with both log buttons, so the two must behave alike.
 */
#include "app/log_files.h"
#include "app/main_window.h"
#include "app/window_operations.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_unique_folder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace convdiag;
using Kind = FakePlatform::Kind;

// The private slots are the tests. Qt Test runs a function whose name ends in _data first and then
// calls its namesake once for each row. The window and platform are local to each call; only the
// folder below is shared.
class LogFilesTest : public QObject {
    Q_OBJECT

  private:
    // Lives as long as the test object, so the log file made in initTestCase is available to every
    // test.
    test::QtUniqueFolder dir_;

    // Only builds the path. The file is there once initTestCase has run, which Qt Test does before
    // the first test.
    QString existing_log() const { return dir_.file_path("NL_01/$001$064.LOG"); }

  private slots:
    // The subfolder has to come first, because QFile creates a missing file but not a missing
    // folder. The destructor of log closes the file at the end of the function, which also writes
    // out its buffer.
    void initTestCase() {
        QVERIFY(QDir(dir_.path()).mkpath("NL_01"));
        QFile log(existing_log());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("log");
    }

    // Both buttons name the *.LOG file when their entry is empty, and open nothing.
    void an_empty_entry_warns_data() {
        QTest::addColumn<QString>("button");
        QTest::addRow("raw log") << "raw_log_button";
        QTest::addRow("sm_log") << "global_log_button";
    }
    void an_empty_entry_warns() {
        QFETCH(QString, button);
        FakePlatform platform;
        MainWindow w(platform);
        // The click is delivered before mouseClick returns, so the records can be checked at once
        // without waiting for events.
        QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(platform.shown.size(), size_t(1));
        // Compared as integers so that QCOMPARE can print both values when they differ.
        QCOMPARE(int(platform.shown[0].kind), int(Kind::warning));
        QCOMPARE(platform.shown[0].title, QString("Input Needed"));
        QCOMPARE(platform.shown[0].text,
                 QString("Please select a file before opening the *.LOG file."));
        QVERIFY(platform.opened.empty());
    }

    void a_missing_file_shows_file_not_found_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("button");
        // Each row pairs an entry with the button that reads it. Both are object names, so
        // renaming a widget breaks the lookup at run time, not at compile time.
        QTest::addRow("raw log") << "log_path_entry"
                                 << "raw_log_button";
        QTest::addRow("sm_log") << "global_log_path_entry"
                                << "global_log_button";
    }
    void a_missing_file_shows_file_not_found() {
        QFETCH(QString, entry);
        QFETCH(QString, button);
        FakePlatform platform;
        MainWindow w(platform);
        // The folder NL_01 exists but this file is never created, so only the last part of the
        // path is missing.
        const QString deleted = dir_.file_path("NL_01/deleted since.LOG");
        w.findChild<QLineEdit*>(entry)->setText(deleted);
        QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(int(platform.shown[0].kind), int(Kind::error));
        QCOMPARE(platform.shown[0].title, QString("Error"));
        QCOMPARE(platform.shown[0].text, "Could not open log file:\nFile not found: " + deleted);
        QVERIFY(platform.opened.empty());
        // The failed path stays in the entry, so the user can correct it instead of typing it
        // again.
        QCOMPARE(w.findChild<QLineEdit*>(entry)->text(), deleted);
    }

    // A typed path is used as it stands; a folder exists, so it is handed over too.
    void an_existing_path_is_opened_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addRow("raw log") << "log_path_entry"
                                 << "raw_log_button" << existing_log();
        QTest::addRow("sm_log") << "global_log_path_entry"
                                << "global_log_button" << existing_log();
        QTest::addRow("folder") << "log_path_entry"
                                << "raw_log_button" << dir_.file_path("NL_01");
    }
    void an_existing_path_is_opened() {
        QFETCH(QString, entry);
        QFETCH(QString, button);
        QFETCH(QString, path);
        FakePlatform platform;
        MainWindow w(platform);
        w.findChild<QLineEdit*>(entry)->setText(path);
        QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        // Comparing the whole vector checks two things: the path arrives unchanged, and it is
        // handed over exactly once.
        QCOMPARE(platform.opened, std::vector<std::string>{path.toStdString()});
        QVERIFY(platform.shown.empty());
    }

    void an_opener_failure_is_shown_under_the_first_line() {
        FakePlatform platform;
        // Set before the call, because the handler reads the answer while it runs. The path itself
        // exists, so the message can come only from the opener and not from the file-not-found
        // case.
        platform.open_answer = "xdg-open could not be started: No such file or directory";
        MainWindow w(platform);
        // Calls the handler directly with a path, so neither an entry nor a button takes part
        // here.
        see_global_log_file(w, existing_log());
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(int(platform.shown[0].kind), int(Kind::error));
        QCOMPARE(platform.shown[0].title, QString("Error"));
        QCOMPARE(platform.shown[0].text, QString("Could not open log file:\nxdg-open could not be "
                                                 "started: No such file or directory"));
    }

    void reference_messages_show_their_texts_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addRow("sm_log")
            << "sm_log_help_button"
            << "sm_log File Information"
            << QString::fromUtf8(
                   "The *.sm_log file is a global log for the entire *.esa project.\n"
                   "\n"
                   "It provides overall information about each analysis \u2014 including when it "
                   "was started, how long it took to complete, and the amount of RAM allocated "
                   "for that specific analysis.");
        QTest::addRow("release note")
            << "release_note_button"
            << "Release note"
            << QString::fromUtf8(
                   "Current version = 7.3 \n"
                   "\n"
                   "History of versions: \n"
                   "\n"
                   "v 4.2 - first release, on 04.2025, possible to check graphs of convergence for "
                   "nonlinear "
                   "stability - initial state, and nonlinear analysis. \n"
                   "\n"
                   "v 5.0 - 1st update, on 06.2025, extending to automatically generate the path "
                   "to convergence "
                   "graph file also for 'initial global geometrical imperfection' analysis.\n"
                   "\n"
                   "v 6.2 - 2nd update, on 11.2025, implementation to open *.LOG file for the "
                   "corresponding "
                   "analysis, basic *.LOG file explanation, opening of the *.sm_log file - the "
                   "global log file for "
                   "whole the *.esa project.\n"
                   "\n"
                   "v 7.3 - 3rd update, on 03.2026, automated handling of cases where two or more "
                   "analysis results "
                   "share one folder in the TEMP directory (oddly named folders): a 'Graph to "
                   "plot' dropdown now "
                   "lists all available *.GRF files for selection. The SCIA analysis name (e.g. "
                   "'BEM 012') is "
                   "resolved from the Info folder and displayed below the dropdown and used in "
                   "graph titles for "
                   "all supported analysis types.\n"
                   "\n"
                   "Kind regards, Zembrot");
    }
    void reference_messages_show_their_texts() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, text);
        FakePlatform platform;
        MainWindow w(platform);
        // The second click shows that the message comes back each time and is not limited to the
        // first use.
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(platform.shown.size(), size_t(2));
        // Both records must match in full, so a text that changed between the clicks would fail
        // too.
        for (const FakePlatform::Shown& shown : platform.shown) {
            QCOMPARE(int(shown.kind), int(Kind::information));
            QCOMPARE(shown.title, title);
            QCOMPARE(shown.text, text);
        }
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(LogFilesTest)
#include "log_files_test.moc"
