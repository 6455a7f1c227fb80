/*
 * Drives a real main window with a fake platform through one scenario. The button is checked for
 * text and place, clicked with an empty base folder, and then two overviews are opened over a
 * sample project. A run end and a double-click follow the overview's signals out to the console
 * and a figure window. Values put into the main window beforehand are compared at the end, so the
 * steps build on each other and their order matters.
 */
#include "app/main_window.h"
#include "app/overview_handlers.h"
#include "graphs/qt/window/figure_window.h"
#include "project/qt/overview_model.h"
#include "project/qt/overview_window.h"
#include "project/qt/run_end_panel.h"
#include "tests/project/qt/overview_fixture.h"
#include "tests/support/fake_platform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <iostream>
#include <sstream>

using namespace convdiag;
using test::close_figures;
using test::figure_windows;
using test::row_named;
using test::Sample;

// The main window's "Project overview" button: it opens an overview of the project as the
// fields stand, and the overview never writes into the main window.
class OverviewHandlersTest : public QObject {
    Q_OBJECT

  private slots:
    void main_window_button_opens_it_without_touching_fields() {
        Sample s;
        FakePlatform platform;
        MainWindow main(platform);
        auto* button = main.findChild<QPushButton*>("project_overview_button");
        QVERIFY(button);
        QCOMPARE(button->text(), "Project overview");
        // Beside "Show the Info-folder path", in its row.
        QCOMPARE(button->parentWidget(), main.info_path_button->parentWidget());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(button->geometry().center().y(), main.info_path_button->geometry().center().y());
        QVERIFY(button->geometry().left() > main.info_path_button->geometry().right());

        // An empty base folder must end in one warning. The entry is filled only afterwards, so
        // this click cannot open an overview.
        main.base_TEMP_entry->clear();
        button->click();
        QCOMPARE(platform.of_kind(FakePlatform::Kind::warning).size(), 1u);
        QCOMPARE(platform.of_kind(FakePlatform::Kind::warning)[0].title, "Input Needed");

        main.base_TEMP_entry->setText(QString::fromStdString(s.tree.base()));
        main.file_path_entry->setText("typed by hand");
        main.dropdown_graph_y_menu->setCurrentIndex(1);
        // Called directly rather than by a click because the test needs the returned windows. Two
        // requests must give two separate windows.
        QPointer<ProjectOverviewWindow> first = open_project_overview_from_ui(main);
        QPointer<ProjectOverviewWindow> second = open_project_overview_from_ui(main);
        QVERIFY(first && second && first != second);
        QCOMPARE(first->entity_menu()->currentText(), "phi");
        // A run end goes to the console as well as to the events list.
        {
            // The old buffer goes back before the comparison: a failing QCOMPARE returns at once
            // and would leave std::cout pointing at a destroyed stream.
            std::ostringstream console;
            std::streambuf* const was = std::cout.rdbuf(console.rdbuf());
            emit first->run_ends()->run_ended("14:07:31  NC 101 — reached full load and stopped");
            std::cout.rdbuf(was);
            QCOMPARE(QString::fromStdString(console.str()),
                     "Run ended: 14:07:31  NC 101 — reached full load and stopped\n");
        }
        // The table shows the proxy's rows, so the model's row for "NL 1" is mapped to the proxy
        // first.
        emit first->table()->doubleClicked(
            first->proxy()->mapFromSource(first->model()->index(row_named(*first, "NL 1"), 0)));
        QCOMPARE(figure_windows().size(), 1);
        QCOMPARE(figure_windows()[0]->figure_title(),
                 "Project 1, combination \"NL 1\", graph of phi-values vs applied force");
        close_figures();
        QVERIFY(platform.of_kind(FakePlatform::Kind::error).empty());
        QCOMPARE(main.file_path_entry->text(), "typed by hand");
        QCOMPARE(main.scia_name_var->text(), QString());
        QCOMPARE(main.dropdown_menu->count(), 0);
        delete first;
        delete second;
    }
};

QTEST_MAIN(OverviewHandlersTest)
#include "overview_handlers_test.moc"
