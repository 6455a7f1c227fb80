/*
 * Opens the explanation window with plot_LOG_help() or the main window's button, and checks its
 * texts, column layout, wheel scrolling and lifetime. Before each test the resource root points at
 * a fixture folder, so the figure has a known size unless the test picks another root; afterwards
 * the embedded root is put back. The wheel tests open short windows already scrolled to the
 * middle, send a synthetic wheel event, and compare the scroll position before and after. Windows
 * that may be deleted during a test are held in a QPointer, which turns null when that happens.
 */
#include "app/main_window.h"
#include "base/qt/resources.h"
#include "logs/qt/log_help_window.h"
#include "tests/support/fake_platform.h"
#include "tests/support/text_fit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace convdiag;

namespace {

// CONVDIAG_SOURCE_DIR must expand to a string literal, because it is joined to the text after it
// at compile time.
const QString fixtures = QStringLiteral(CONVDIAG_SOURCE_DIR "/tests/logs/data");

// Typed out here and compared character for character with the label. Pieces of the literal join
// without a break, so only `\n` makes a new line.
const QString introduction = QString::fromUtf8(
    "Some basic information about *.LOG file data for the nonlinear analysis is provided here.\n"
    "\n"
    "The explanation is illustrated using a specific example.\n"
    "\n"
    "Below is a figure showing the layout of a *.LOG file section. Note: in this example, the "
    "nonlinear "
    "analysis was configured to perform only two increments, with a maximum of 80 iterations per "
    "increment. Therefore, the 80th iteration in the second increment marks the end of the "
    "analysis. The "
    "first increment converged on the 7th iteration.");

// Besides being the expected text, this is the source for the run-of-spaces test, which needs the
// indents in it. It has 30 line breaks and so 31 lines, a number checked separately below.
const QString explanation = QString::fromUtf8(
    "As shown above, each section separated by a line of '- - - - - - -' in the *.LOG file "
    "corresponds to "
    "a single iteration and contains the following information:\n"
    "\n"
    "#A = NNC, INCR, ITER, ITER2:   1000001   2   79   1\n"
    "          NNC = 1000001 \u2014 number of the nonlinear combination being calculated (same for "
    "all "
    "iterations)\n"
    "          INCR = 2 \u2014 increment number\n"
    "          ITER = 79 \u2014 iteration number within the increment (iterations are not "
    "cumulative)\n"
    "          ITER2 = 1 \u2014 currently not used\n"
    "\n"
    "#B = Physical times of events occurring within each iteration, listed directly in the *.LOG "
    "file.\n"
    "\n"
    "#C = Minimal and maximal stiffness matrix values (in base units). A rapid change in the "
    "minimal value "
    "between two subsequent iterations or increments may indicate numerical instability, such as a "
    "hinge "
    "diverging \u2014 though this is not a general rule. These values are usually not the most "
    "useful for "
    "end users.\n"
    "\n"
    "#D = coef_v1 (in double precision) \u2014 related to the load considered in the current "
    "iteration.\n"
    "\n"
    "#E = test_def, conv, conv_tot, ich, ichp:\n"
    "         Example for iteration 79:   T F F  1  0\n"
    "         Example for iteration 80:   T F T  0  2\n"
    "\n"
    "         test_def = T/F \u2014 whether convergence was achieved based on deformation criteria "
    "(no "
    "significant deformation difference between successive iterations)\n"
    "         conv = T/F \u2014 whether convergence was achieved in general\n"
    "         conv_tot = T/F \u2014 whether overall equilibrium was reached (sum of loads equals "
    "sum of "
    "reactions)\n"
    "         ich = number of unbalanced entities (elements, hinges, supports, etc.) requiring "
    "further "
    "iteration\n"
    "         ichp = number of priority changes that must be addressed (e.g., tension in a "
    "compression-only "
    "element or tension exceeding limit in concrete nonlinear material)\n"
    "\n"
    "#F = OUT_2D, unconverged material-pnlin = 2 \u2014 indicates that two shell elements could "
    "not carry "
    "the applied load.\n"
    "\n"
    "In the example above, during the 79th iteration, one element was still unbalanced, so another "
    "iteration followed. In the 80th iteration, although equilibrium was achieved mathematically "
    "(ich = 0), "
    "the material nonlinearity prevented the forces from being sustained \u2014 two elements "
    "exceeded "
    "allowable stresses.\n"
    "\n"
    "#G = At the end of the iteration, the *.LOG file summarizes problematic elements detected in "
    "the final "
    "step.\n"
    "\n"
    "Further notes: ITER TOT = 87 \u2014 this number indicates the total count of iterations "
    "across all "
    "increments (in this case, 7 iterations in the first increment + 80 in the second increment).");

// findChild() searches the whole widget tree below `help` by object name. `help` must be an
// explanation window, since scrolled() and unit_of() use the result straight away.
QScrollArea* canvas_of(QWidget* help) {
    return help->findChild<QScrollArea*>("log_help_canvas");
}

int scrolled(QWidget* help) {
    // The scroll bar of a QScrollArea counts in pixels: 0 is the top of the column, and a larger
    // value is further down.
    return canvas_of(help)->verticalScrollBar()->value();
}

/// One tenth of the canvas's visible height: what one wheel unit scrolls.
int unit_of(QWidget* help) {
    // Integer division drops the remainder, so a viewport 248 pixels high gives a unit of 24. It
    // is read from the live viewport and changes when the window is resized.
    return canvas_of(help)->viewport()->height() / 10;
}

/// Turns the wheel over `widget` by `delta` (120 per notch, positive away from the user).
void turn_wheel(QWidget* widget, int delta) {
    const QPointF inside(2, 2);
    // The empty QPoint is the pixel delta, left null so that only the angle delta of `delta`
    // carries the turn.
    QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers the event before it returns, so callers can read the new scroll
    // position on the next line.
    QApplication::sendEvent(widget, &event);
}

/// Opens an explanation window and makes it short, so there is room to scroll both ways.
QWidget* open_short_window(MainWindow& main) {
    QWidget* help = plot_LOG_help(main);
    help->resize(820, 250);
    // Only a warning, because QVERIFY contains a plain `return` and cannot be used in a function
    // that returns a value.
    if (!QTest::qWaitForWindowExposed(help))
        qWarning("explanation window not exposed");
    // Lets pending layout work finish, so that the scroll bar's maximum below belongs to the new
    // size.
    QCoreApplication::processEvents();
    QScrollBar* bar = canvas_of(help)->verticalScrollBar();
    // At either end of the range a turn of the wheel would be cut off and look like no scrolling.
    // From the middle there is room both ways.
    bar->setValue(bar->maximum() / 2);
    return help;
}

} // namespace

class LogHelpWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each test function and each data row. A test that wants another root sets it
    // again in its own body before it opens the window.
    void init() { set_resource_root(fixtures); }
    // Runs after a failed test as well, so a root chosen by one test does not reach the next.
    void cleanup() { set_resource_root(":/"); }

    void shows_the_texts_figure_and_close_button_in_a_column() {
        FakePlatform platform;
        MainWindow main(platform);
        QWidget* help = plot_LOG_help(main);
        QVERIFY(QTest::qWaitForWindowExposed(help));

        // It is a separate top-level window and not modal, so the main window stays usable while
        // the explanation is open.
        QVERIFY(help->isWindow());
        QVERIFY(!help->isModal());
        QCOMPARE(help->windowTitle(), QString("LOG file explanation"));
        QCOMPARE(help->size(), QSize(820, 600));
        QCOMPARE(canvas_of(help)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(canvas_of(help)->verticalScrollBar()->isVisible());

        auto* intro = help->findChild<QLabel*>("introduction_label");
        auto* figure = help->findChild<QLabel*>("figure_label");
        auto* text = help->findChild<QLabel*>("explanation_label");
        auto* close = help->findChild<QPushButton*>("close_button");
        // The pointers are checked together before the lines below use them, so a renamed label
        // fails here instead of crashing.
        QVERIFY(intro && figure && text && close);
        QCOMPARE(intro->text(), introduction);
        QCOMPARE(text->text(), explanation);
        QCOMPARE(text->text().split('\n').size(), 31);
        QCOMPARE(close->text(), QString("Close"));
        // 40x30 is the size of the fixture's figure. The label takes exactly that size, so the
        // figure is neither scaled nor stretched across the column.
        QCOMPARE(figure->pixmap().size(), QSize(40, 30));
        QCOMPARE(figure->size(), QSize(40, 30));
        for (QLabel* label : {intro, text}) {
            // The wrapping width is fixed at 800 pixels, inside a window 820 wide.
            QCOMPARE(label->width(), 800);
            QVERIFY(label->wordWrap());
        }

        // Top to bottom with their outer spaces: 1 around the introduction, none around the
        // figure, 10 above and 1 below the explanation, 10 above and 20 below the button.
        QCOMPARE(intro->pos(), QPoint(1, 1));
        // QRect::bottom() is the last row inside the rectangle, so the first `+ 1` steps to the
        // free row below and the second is the outer space. An introduction at y 1 that is 200
        // high has its bottom at 200, and the figure starts at 202.
        QCOMPARE(figure->y(), intro->geometry().bottom() + 1 + 1);
        QCOMPARE(text->pos(), QPoint(1, figure->geometry().bottom() + 1 + 10));
        // One to step past the bottom row, one for the space below the explanation, and ten for
        // the space above the button.
        QCOMPARE(close->y(), text->geometry().bottom() + 1 + 1 + 10);
        QWidget* column = canvas_of(help)->widget();
        QCOMPARE(column->height(), close->geometry().bottom() + 1 + 20);
        // The column sits at the origin of the viewport, which means the window opens scrolled to
        // its top.
        QCOMPARE(column->pos(), QPoint(0, 0));
        // The range is what does not fit: a column 1000 high in a viewport of 600 scrolls from 0
        // to 400. This shows that no extra space hangs below the button.
        QCOMPARE(canvas_of(help)->verticalScrollBar()->maximum(),
                 column->height() - canvas_of(help)->viewport()->height());
    }

    void the_explanation_keeps_its_runs_of_spaces() {
        FakePlatform platform;
        MainWindow main(platform);
        QWidget* help = plot_LOG_help(main);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* shown = help->findChild<QLabel*>("explanation_label");
        // QLabel guesses the format by default, and rich text would fold runs of spaces into one.
        // Plain text keeps the indents.
        QCOMPARE(shown->textFormat(), Qt::PlainText);

        // The same label with every run of spaces made one: if the shown text keeps its
        // indents and columns, the two look different.
        const QImage as_shown = shown->grab().toImage();
        // replace() changes the string in place, so it works on a copy and leaves the shared
        // constant as it is for later tests.
        shown->setText(QString(explanation).replace(QRegularExpression(" {2,}"), " "));
        QCoreApplication::processEvents();
        QVERIFY(shown->grab().toImage() != as_shown);
    }

    void a_narrow_window_neither_rewraps_nor_scrolls_sideways() {
        FakePlatform platform;
        MainWindow main(platform);
        QWidget* help = plot_LOG_help(main);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* text = help->findChild<QLabel*>("explanation_label");
        // Taken at the opening width, to be compared after the resize. If the label followed the
        // window down to 400 pixels, its lines would wrap more often and it would grow taller.
        const int height = text->height();
        help->resize(400, 300);
        QCoreApplication::processEvents();
        QCOMPARE(text->width(), 800);
        QCOMPARE(text->height(), height);
        QVERIFY(!canvas_of(help)->horizontalScrollBar()->isVisible());
    }

    // Minus delta / 120 units, truncated toward zero; over the main window or any
    // explanation window, only the newest explanation window scrolls.
    void the_wheel_scrolls_the_newest_window_data() {
        // Three places for the pointer times five turns give 15 rows. 250 / 120 is 2.08 and
        // negated must give -2, where rounding down would give -3. Likewise 119 must give 0 and
        // not -1, so the upward rows are the ones that tell truncation from rounding down.
        QTest::addColumn<QString>("over");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("units");
        for (const char* over : {"main window", "older window", "newest window"}) {
            QTest::addRow("%s, two notches down", over) << over << -240 << 2;
            QTest::addRow("%s, one notch up", over) << over << 120 << -1;
            QTest::addRow("%s, under a notch", over) << over << -119 << 0;
            QTest::addRow("%s, under a notch up", over) << over << 119 << 0;
            QTest::addRow("%s, truncated", over) << over << 250 << -2;
        }
    }
    void the_wheel_scrolls_the_newest_window() {
        QFETCH(QString, over);
        QFETCH(int, delta);
        QFETCH(int, units);
        FakePlatform platform;
        MainWindow main(platform);
        main.show();
        // The order of the two calls matters: the window opened last is the one that must take the
        // wheel.
        QWidget* older = open_short_window(main);
        QWidget* newest = open_short_window(main);
        const int older_before = scrolled(older);
        const int newest_before = scrolled(newest);
        QVERIFY(unit_of(newest) > 0);

        // For the explanation windows the event goes to the viewport, because a scroll area
        // receives its wheel events there.
        QWidget* target = over == "main window"    ? static_cast<QWidget*>(main.version_entry)
                          : over == "older window" ? canvas_of(older)->viewport()
                                                   : canvas_of(newest)->viewport();
        turn_wheel(target, delta);

        // With a unit of 25 pixels, two notches down move a window from 400 to 450 and one notch
        // up moves it to 375.
        QCOMPARE(scrolled(newest), newest_before + units * unit_of(newest));
        QCOMPARE(scrolled(older), older_before);
    }

    void once_the_newest_window_is_closed_the_wheel_scrolls_nothing() {
        FakePlatform platform;
        MainWindow main(platform);
        main.show();
        QWidget* older = open_short_window(main);
        QPointer<QWidget> newest = open_short_window(main);
        QTest::mouseClick(newest->findChild<QPushButton*>("close_button"), Qt::LeftButton);
        // QTRY_VERIFY runs the event loop while it waits, so the check holds whether the window is
        // deleted at once or a little later.
        QTRY_VERIFY(newest.isNull());

        const int older_before = scrolled(older);
        // The older window is still open and the pointer is over it, yet it must stay put: closing
        // the newest window does not hand the wheel back to the one before.
        turn_wheel(canvas_of(older)->viewport(), -240);
        turn_wheel(main.version_entry, -240);
        QCOMPARE(scrolled(older), older_before);
    }

    // While an explanation is open the wheel over the main window is the explanation's, so
    // a drop-down's choice does not change under it; afterwards the drop-down has it back.
    // Other windows (the graph windows) always keep their own wheel.
    void the_wheel_elsewhere_is_left_alone() {
        FakePlatform platform;
        MainWindow main(platform);
        main.show();
        QPointer<QWidget> help = open_short_window(main);

        QScrollArea other;
        other.setObjectName("figure_window");
        auto* tall = new QWidget;
        // Far taller than the 200-pixel window below, so the scroll area has a range to move
        // through. setWidget() passes ownership of `tall` to it.
        tall->setFixedSize(300, 3000);
        other.setWidget(tall);
        other.resize(320, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        const int help_before = scrolled(help);
        turn_wheel(other.viewport(), -120);
        // The other window scrolls by its own rules, so only the direction is checked and not the
        // distance.
        QVERIFY(other.verticalScrollBar()->value() > 0);
        QCOMPARE(scrolled(help), help_before);

        // One notch down would normally step the drop-down from "u" to "phi". Here the choice must
        // stay and the explanation must move one unit instead.
        turn_wheel(main.dropdown_graph_y_menu, -120);
        QCOMPARE(main.dropdown_graph_y_menu->currentText(), QString("u"));
        QCOMPARE(scrolled(help), help_before + unit_of(help));

        help->close();
        QTRY_VERIFY(help.isNull());
        // The same turn of the wheel now changes the choice. This proves that the earlier "u" came
        // from the open explanation and not from a drop-down that ignores such events.
        turn_wheel(main.dropdown_graph_y_menu, -120);
        QCOMPARE(main.dropdown_graph_y_menu->currentText(), QString("phi"));
    }

    void without_a_readable_figure_the_rest_is_shown_data() {
        QTest::addColumn<QString>("root");
        QTest::addRow("missing") << fixtures + "/no-such-folder";
        QTest::addRow("unreadable") << fixtures + "/unreadable";
    }
    void without_a_readable_figure_the_rest_is_shown() {
        QFETCH(QString, root);
        // Replaces the root set by init(), and does so before the window is opened, so that the
        // figure is looked up under this folder.
        set_resource_root(root);
        FakePlatform platform;
        MainWindow main(platform);
        QPointer<QWidget> help = open_short_window(main);

        auto* figure = help->findChild<QLabel*>("figure_label");
        QVERIFY(figure->pixmap().isNull());
        // The replacement text stands in the figure's own label, and the last check of this group
        // makes sure that no message box appears as well.
        QCOMPARE(figure->text(), QString("(The LOG explanation figure could not be loaded.)"));
        QCOMPARE(help->findChild<QLabel*>("introduction_label")->text(), introduction);
        QCOMPARE(help->findChild<QLabel*>("explanation_label")->text(), explanation);
        QVERIFY(platform.shown.empty());

        // The window must still scroll and close as usual without the figure, so both are tried
        // here.
        const int before = scrolled(help);
        turn_wheel(canvas_of(help)->viewport(), -120);
        QCOMPARE(scrolled(help), before + unit_of(help));

        QTest::mouseClick(help->findChild<QPushButton*>("close_button"), Qt::LeftButton);
        QTRY_VERIFY(help.isNull());
    }

    void the_program_shows_its_embedded_figure() {
        set_resource_root(":/");
        FakePlatform platform;
        MainWindow main(platform);
        QWidget* help = plot_LOG_help(main);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* figure = help->findChild<QLabel*>("figure_label");
        QVERIFY(!figure->pixmap().isNull());
        // The size of the embedded figure is not fixed here. The label only has to match it, so
        // the picture can be exchanged without a change to this test.
        QCOMPARE(figure->size(), figure->pixmap().size());
    }

    void every_text_fits_its_widget() {
        // The embedded root gives the figure the user will see, which moves the texts and the
        // button below it to their true places.
        set_resource_root(":/");
        FakePlatform platform;
        MainWindow main(platform);
        QPointer<QWidget> help = plot_LOG_help(main);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // Checked before the texts are measured, since a result at another scale would say nothing
        // about the requested one. The message shows the ratio in use.
        QVERIFY2(runs_at_requested_scale(*help),
                 qPrintable(QString::number(help->devicePixelRatioF())));
        const QStringList clipped = clipped_texts(*help);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
        // The introduction, the figure, the explanation and the button, in this order.
        int bottom = -1;
        // `bottom` starts at -1 so that a first widget at row 0 would pass.
        for (const char* name :
             {"introduction_label", "figure_label", "explanation_label", "close_button"}) {
            auto* widget = help->findChild<QWidget*>(name);
            QVERIFY2(widget, name);
            // The widgets lie inside the scrolled column, so their positions are mapped to the
            // window to make them comparable.
            const int top = widget->mapTo(help, QPoint(0, 0)).y();
            QVERIFY2(top > bottom, name);
            // The last row the widget covers. A widget at 10 that is 30 high ends at 39, so the
            // next may start at 40 but not overlap.
            bottom = top + widget->height() - 1;
        }
        help->close();
    }

    void each_click_opens_another_window_that_goes_with_the_main_window() {
        QPointer<QWidget> first;
        QPointer<QWidget> second;
        {
            // The platform is declared before the window that refers to it and is therefore
            // destroyed after it.
            FakePlatform platform;
            MainWindow main(platform);
            QTest::mouseClick(main.log_help_button, Qt::LeftButton);
            QTest::mouseClick(main.log_help_button, Qt::LeftButton);
            QList<QWidget*> opened;
            // topLevelWidgets() lists the main window and hidden windows too, hence the filter by
            // object name and visibility.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "log_help_window" && w->isVisible())
                    opened.append(w);
            QCOMPARE(opened.size(), 2);
            // Stored in the QPointers outside the block, so they can be asked about the windows
            // after the main window has gone.
            first = opened[0];
            second = opened[1];
            QVERIFY(platform.shown.empty());
        }
        // No event loop runs between the end of the block and this check, so the explanation
        // windows must be deleted together with the main window and not later.
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
    }
};

QTEST_MAIN(LogHelpWindowTest)
#include "log_help_window_test.moc"
