/*
 * Checks the main window as a user meets it: its defaults, widths and row layout, its behaviour on
 * small or scaled screens, the resets of derived fields, and the start sequence. Most tests build
 * a MainWindow on a FakePlatform and read the recorded messages, while the start tests go through
 * start_up, which also arms the disclaimer. Layout checks first show the window and wait until it
 * is exposed, because geometry is not settled before that. The helpers at the top hold the
 * expectations shared by the reset tests and by the layout tests. The resource root is shared by
 * the whole process, so it is put back after each test.
 */
#include "app/main_window.h"
#include "app/startup.h"
#include "app/texts.h"
#include "app/window_operations.h"
#include "base/core/fs_text.h"
#include "base/qt/qt_platform.h"
#include "base/qt/resources.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_unique_folder.h"
#include "tests/support/qt_waits.h"
#include "tests/support/temp_tree.h"
#include "tests/support/text_fit.h"
#include "tests/support/window_fields.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>

using namespace convdiag;
using Kind = FakePlatform::Kind;

namespace {

/// Puts something in every field a reset may empty, the analysis folder included.
void fill_fields_a_reset_may_empty(MainWindow& w) {
    // Leaves two analyses in the list with NL_02 selected, "grf" as the file path and "BEM 012" as
    // the name; tests below rely on these values.
    fill_derived_fields(w);
    // expect_inputs_kept compares this folder with the same literal, so the two must change
    // together.
    w.current_subfolder_path = "/T/NL_01";
}

// The caller must have selected entry 1 of the graph menu beforehand, since "phi" is expected and
// a new window shows "u". A failing QCOMPARE in a helper leaves only the helper; the test that
// called it runs on.
void expect_inputs_kept(const MainWindow& w, const QString& version, const QString& base,
                        const QString& project) {
    QCOMPARE(w.version_entry->text(), version);
    QCOMPARE(w.base_TEMP_entry->text(), base);
    QCOMPARE(w.project_number_entry->text(), project);
    QCOMPARE(w.dropdown_graph_y_menu->currentText(), QString("phi"));
    QCOMPARE(w.current_subfolder_path, QString("/T/NL_01"));
    // The stored list of names outlives a reset even when the menu that displays it has been
    // emptied.
    QCOMPARE(w.dropdown_values, QStringList({"NL_01", "NL_02"}));
}

/// The spacing of rows 1 to 24 (separators included), above and below each.
const std::vector<int> row_spacing{5, 5, 5,  5, 5, 5, 2,  2, 2, 10, 2,  2,
                                   2, 5, 10, 2, 2, 5, 10, 2, 2, 5,  10, 5};

/// The rectangles of rows 1 to 24 in the rows widget, top to bottom.
std::vector<QRect> row_rects(const MainWindow& w) {
    // Items that are neither a layout nor a widget, such as stretches, are skipped, so the index
    // in the result is the row number less one. The rectangles mean something only once the layout
    // has been applied.
    std::vector<QRect> rects;
    QLayout* column = w.rows->layout();
    for (int i = 0; i < column->count(); ++i)
        if (QLayoutItem* item = column->itemAt(i); item->layout() || item->widget())
            rects.push_back(item->geometry());
    return rects;
}

/// Fails unless the rows stand in order, each `row_spacing` apart from the next.
void expect_rows_in_order(const std::vector<QRect>& rows) {
    // The counts are compared first because the loop below uses one index for both vectors.
    QCOMPARE(rows.size(), row_spacing.size());
    // Above the first row there is only its own spacing, with no neighbour to add to it.
    QCOMPARE(rows.front().top(), row_spacing.front());
    // The gap between two rows is the lower spacing of one plus the upper spacing of the next:
    // rows 9 and 10 stand 2 + 10 = 12 pixels apart. QRect::bottom() is the last pixel inside the
    // rectangle, hence the extra 1. With a bottom at 28 and the next top at 39, the gap is 39 - 28
    // - 1 = 10.
    for (std::size_t i = 1; i < rows.size(); ++i)
        QVERIFY2(rows[i].top() - rows[i - 1].bottom() - 1 == row_spacing[i - 1] + row_spacing[i],
                 qPrintable(QString("gap above row %1").arg(i + 1)));
}

// Covers the fields that belong to a chosen file. The analysis list is left out, because one of
// the resets keeps it, so each caller checks that list itself.
void expect_file_fields_empty(const MainWindow& w) {
    QCOMPARE(w.file_path_entry->text(), QString());
    QCOMPARE(w.log_path_entry->text(), QString());
    QCOMPARE(w.global_log_path_entry->text(), QString());
    QCOMPARE(w.grf_dropdown->count(), 0);
    QCOMPARE(w.grf_dropdown->currentText(), QString());
    QCOMPARE(w.current_scia_name, QString());
    QCOMPARE(w.scia_name_var->text(), QString());
}

} // namespace

// The slots are independent of each other: each builds its own window, and what they change for
// the whole process is restored or reset explicitly.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after every test function and every data row, also after a failure.
    // Without it, a test that points the root at another folder would leave the later ones without
    // the embedded assets.
    void cleanup() { set_resource_root(":/"); }

    void opens_with_the_defaults() {
        FakePlatform platform;
        MainWindow w(platform);
        QCOMPARE(w.windowTitle(), QString::fromUtf8(texts::main_window_title.data()));
        QCOMPARE(w.version_entry->text(), QString("26.0"));
        QCOMPARE(w.base_TEMP_entry->text(),
                 QString("Generate or insert the base 'TEMP' path here"));
        QCOMPARE(w.project_number_entry->text(), QString("1"));
        // The order of the choices matters as well as their number, since other tests select them
        // by index.
        QCOMPARE(w.dropdown_analysis_type_menu->count(), 3);
        QCOMPARE(w.dropdown_analysis_type_menu->itemText(0),
                 QString("Nonlinear stability - initial state"));
        QCOMPARE(w.dropdown_analysis_type_menu->itemText(1), QString("Nonlinear analysis"));
        QCOMPARE(w.dropdown_analysis_type_menu->itemText(2),
                 QString("Initial global geometrical imperfection analysis"));
        QCOMPARE(w.dropdown_analysis_type_menu->currentIndex(), 0);
        QCOMPARE(w.dropdown_menu->count(), 0);
        QCOMPARE(w.dropdown_menu->currentText(), QString());
        QCOMPARE(w.grf_dropdown->count(), 0);
        QCOMPARE(w.dropdown_graph_y_menu->currentText(), QString("u"));
        QCOMPARE(w.dropdown_graph_y_menu->count(), 2);
        QVERIFY(w.dropdown_graph_y_menu->isEditable() == false);
        QVERIFY(w.scia_name_var->font().bold());
        QCOMPARE(w.scia_name_var->font().pointSize(), 9);
        // Tests and data rows look widgets up by these names, so the names are part of what the
        // window must keep.
        for (const char* name :
             {"version_entry", "base_TEMP_entry", "project_number_entry", "file_path_entry",
              "log_path_entry", "global_log_path_entry", "dropdown_menu", "grf_dropdown",
              "dropdown_analysis_type_menu", "dropdown_graph_y_menu", "scia_name_var"})
            QVERIFY2(w.findChild<QWidget*>(name) != nullptr, name);
        QCOMPARE(w.findChildren<QFrame*>("separator").size(), 4);
        QVERIFY(platform.shown.empty());
    }

    void widths_follow_the_character_counts() {
        FakePlatform platform;
        MainWindow w(platform);
        w.show();
        // Checks the order of the widths only. The exact room for text is measured in the next
        // test.
        QVERIFY(w.file_path_entry->width() > w.base_TEMP_entry->width());
        QVERIFY(w.base_TEMP_entry->width() > w.version_entry->width());
        QVERIFY(w.version_entry->width() > w.project_number_entry->width());
        QVERIFY(w.dropdown_menu->width() > w.dropdown_graph_y_menu->width());
        const int avg = w.fontMetrics().averageCharWidth();
        // A lower bound, as the frame and margins come on top of the 150 characters.
        QVERIFY(w.file_path_entry->width() >= 150 * avg);
    }

    void entries_and_drop_downs_hold_their_width_in_average_characters_data() {
        QTest::addColumn<QString>("name");
        // The width in characters, which the test turns into pixels with the font the widget
        // really uses.
        QTest::addColumn<int>("chars");
        QTest::addRow("version") << "version_entry" << 20;
        QTest::addRow("base path") << "base_TEMP_entry" << 70;
        QTest::addRow("project") << "project_number_entry" << 5;
        QTest::addRow("file path") << "file_path_entry" << 150;
        QTest::addRow("analysis type") << "dropdown_analysis_type_menu" << 50;
        QTest::addRow("analysis list") << "dropdown_menu" << 50;
        QTest::addRow("graph files") << "grf_dropdown" << 50;
        QTest::addRow("entity") << "dropdown_graph_y_menu" << 5;
    }
    void entries_and_drop_downs_hold_their_width_in_average_characters() {
        QFETCH(QString, name);
        QFETCH(int, chars);
        FakePlatform platform;
        MainWindow w(platform);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* widget = w.findChild<QWidget*>(name);
        QVERIFY(widget);
        // The room left for the text, inside the frame and beside a drop-down's arrow.
        int room = 0;
        // The style is asked for the edit field because a drop-down's full width also includes its
        // frame and arrow. The option is filled by hand, as QComboBox keeps its own
        // initStyleOption protected.
        if (auto* dropdown = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(dropdown);
            option.editable = false;
            room = dropdown->style()
                       ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                        dropdown)
                       .width();
        } else {
            auto* entry = qobject_cast<QLineEdit*>(widget);
            QStyleOptionFrame option;
            option.initFrom(entry);
            // initFrom does not set the frame width, and with the default of 0 the style would
            // report more room than the entry has.
            option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            room =
                entry->style()->subElementRect(QStyle::SE_LineEditContents, &option, entry).width();
        }
        const int text = chars * widget->fontMetrics().averageCharWidth();
        // Allows up to 12 pixels for rounding and inner margins. With an average character of 7
        // pixels, a 20-character entry needs 140 and may have at most 152.
        QVERIFY2(room >= text && room <= text + 12,
                 qPrintable(QString("%1 px for %2 px of text").arg(room).arg(text)));
    }

    void a_fifty_character_drop_down_is_narrower_than_a_seventy_character_entry() {
        FakePlatform platform;
        MainWindow w(platform);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.dropdown_menu->width() < w.base_TEMP_entry->width());
        QVERIFY(w.dropdown_graph_y_menu->width() < w.version_entry->width());
        // Both are 50 characters wide, so they must match to the pixel although their contents
        // differ.
        QCOMPARE(w.dropdown_menu->width(), w.dropdown_analysis_type_menu->width());
        // A long analysis name does not widen its list.
        const int before = w.grf_dropdown->width();
        // Far wider than the 50 average characters the list is sized for, so a drop-down that
        // followed its contents would grow visibly.
        w.grf_dropdown->addItem(QString(120, QChar('W')));
        w.grf_dropdown->setCurrentIndex(0);
        // A changed size hint reaches the layout through a posted event. Comparing without
        // handling it would pass even if the list were about to widen.
        QApplication::processEvents();
        QCOMPARE(w.grf_dropdown->width(), before);
    }

    void rows_keep_their_spacing_when_the_window_grows_data() {
        QTest::addColumn<QSize>("grown"); // added to the natural size
        QTest::addRow("natural size") << QSize(0, 0);
        QTest::addRow("taller") << QSize(0, 200);
        QTest::addRow("wider and taller") << QSize(390, 56);
    }
    void rows_keep_their_spacing_when_the_window_grows() {
        QFETCH(QSize, grown);
        FakePlatform platform;
        MainWindow w(platform);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize natural = w.size();
        // Taken at the natural size, before the resize, as the reference for the row heights.
        const std::vector<QRect> before = row_rects(w);
        w.resize(natural + grown);
        // The window system may apply a resize later, so the size is polled instead of read once.
        QTRY_COMPARE(w.size(), natural + grown);
        QApplication::processEvents();
        const std::vector<QRect> after = row_rects(w);

        expect_rows_in_order(after);
        // Extra height must not stretch the rows, or the gaps could be right while the rows
        // themselves had grown.
        for (std::size_t i = 0; i < after.size(); ++i)
            QCOMPARE(after[i].height(), before[i].height());
        // What the rows do not need stays empty below the last.
        QCOMPARE(w.height() - after.back().bottom() - 1 - row_spacing.back(), grown.height());
    }

    void every_text_fits_its_widget_data() {
        QTest::addColumn<int>("analysis_type");
        QTest::addRow("nonlinear stability") << 0;
        QTest::addRow("nonlinear analysis") << 1;
        QTest::addRow("imperfection (the longest choice)") << 2;
    }
    void every_text_fits_its_widget() {
        QFETCH(int, analysis_type);
        FakePlatform platform;
        MainWindow w(platform);
        // Everything that can vary is filled before the window is shown, so the layout under test
        // already includes these texts.
        w.dropdown_analysis_type_menu->setCurrentIndex(analysis_type);
        w.dropdown_menu->addItem("STAB_IS_0001");
        w.grf_dropdown->addItem("$001$064.GRF4000001");
        w.dropdown_graph_y_menu->setCurrentIndex(1);
        w.scia_name_var->setText(QString::fromUtf8("BEM 015 Stütze"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A run at another scale than the one requested would prove nothing about clipping, so
        // this is checked before the texts.
        QVERIFY2(runs_at_requested_scale(w), qPrintable(QString::number(w.devicePixelRatioF())));
        const QStringList clipped = clipped_texts(w);
        // The clipped texts are joined into the failure message, which then names every one of
        // them.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    }

    void drop_downs_grow_with_the_screen_scale_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("chars");
        QTest::addRow("analysis type") << "dropdown_analysis_type_menu" << 50;
        QTest::addRow("analysis list") << "dropdown_menu" << 50;
        QTest::addRow("graph files") << "grf_dropdown" << 50;
        QTest::addRow("entity") << "dropdown_graph_y_menu" << 5;
    }
    void drop_downs_grow_with_the_screen_scale() {
        QFETCH(QString, name);
        QFETCH(int, chars);
        FakePlatform platform;
        MainWindow w(platform);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(runs_at_requested_scale(w));
        auto* dropdown = w.findChild<QComboBox*>(name);
        // On the screen, in device pixels: its characters at the scaled font, and more.
        const double device_width = dropdown->width() * dropdown->devicePixelRatioF();
        // Uses the requested scale, not the widget's own ratio, so a window that ignored the
        // request would come out too narrow.
        const double characters =
            requested_scale() * chars * dropdown->fontMetrics().averageCharWidth();
        QVERIFY2(device_width >= characters,
                 qPrintable(QString("%1 device px for %2").arg(device_width).arg(characters)));
        // The upper limit leaves 60 logical pixels for frame and arrow. At scale 1.5 with 7-pixel
        // characters, a 50-character list must measure between 525 and 615 device pixels.
        QVERIFY(device_width <= characters + requested_scale() * 60);
    }

    void the_disclaimer_box_shows_its_whole_text() {
        // The real box, as the program shows it after start.
        QtPlatform real;
        MainWindow w(real);
        // Gives the platform the window as parent. This has to wait until the window exists,
        // because the window takes the platform in its constructor.
        real.set_parent(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Starts out non-empty, so the test fails if the timer never finds a box.
        QStringList clipped{"no disclaimer box"};
        QSize box_size;
        QTimer poll;
        // The box is up while plot_disclaimer is still running, so it can be inspected only from
        // an event handler. The timer looks every 20 ms until the box is visible.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped on the first sighting, so the box is measured and closed only once.
            poll.stop();
            QVERIFY(runs_at_requested_scale(*box));
            // The frame with the title bar is measured, since that is what has to fit on the
            // screen. At 150 %, 1920 x 1080 becomes 1280 x 720 logical pixels, of which a height
            // of 672 counts as free.
            box_size = box->frameGeometry().size();
            clipped = clipped_texts(*box);
            // Closing the box lets plot_disclaimer return; the measurements are checked after
            // that.
            box->accept();
        });
        // Must be running before the next call, which does not return while the box is open.
        poll.start(20);
        plot_disclaimer(w);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
        // It fits the free area of a 1920x1080 laptop at 150 % (1280x672 logical pixels).
        QVERIFY2(box_size.width() <= 1280 && box_size.height() <= 672,
                 qPrintable(QString("%1x%2").arg(box_size.width()).arg(box_size.height())));
    }

    void the_rows_scroll_only_where_the_screen_is_too_small_data() {
        // Negative values mean more room than needed: QSize(-200, -100) gives a room 200 pixels
        // wider and 100 higher than the natural size.
        QTest::addColumn<QSize>("short_of"); // what the room lacks of the natural size
        QTest::addRow("room to spare") << QSize(-200, -100);
        QTest::addRow("exactly the natural size") << QSize(0, 0);
        QTest::addRow("one pixel too low") << QSize(0, 1);
        QTest::addRow("60 pixels too low") << QSize(0, 60);
        QTest::addRow("300 pixels too low") << QSize(0, 300);
        QTest::addRow("too narrow") << QSize(100, 0);
    }
    void the_rows_scroll_only_where_the_screen_is_too_small() {
        QFETCH(QSize, short_of);
        FakePlatform platform;
        MainWindow w(platform);
        // Taken from the rows before any scroll area can wrap them, so it is the size they want
        // for themselves.
        const QSize natural = w.rows->sizeHint();
        const QSize room = natural - short_of;
        const bool scrolls = w.fit_within(room);
        // Room equal to the natural size is enough; a single pixel less in either direction brings
        // the scroll area.
        QCOMPARE(scrolls, room.width() < natural.width() || room.height() < natural.height());
        // The pointer stays null while the rows fit, so code that uses the scroll area must check
        // it first.
        QCOMPARE(w.rows_scroll_area != nullptr, scrolls);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const std::vector<QRect> rows = row_rects(w);
        // The spacing must hold inside the scroll area too: the rows may move but not be squeezed
        // together.
        expect_rows_in_order(rows);
        if (!scrolls) {
            // The layout as ever: the rows fill the window at its natural size.
            QCOMPARE(w.size(), natural);
            QCOMPARE(w.rows->geometry(), QRect(QPoint(0, 0), natural));
            return;
        }
        // With scrolling, the window itself must stay inside the room it was given, scroll bars
        // included.
        QVERIFY(w.width() <= room.width() && w.height() <= room.height());
        // Every row is reachable: the last button scrolls into view and the first back.
        w.rows_scroll_area->ensureWidgetVisible(w.release_note_button);
        // Lets the pending scroll and layout events run before positions are read.
        QApplication::processEvents();
        const QRect viewport = w.rows_scroll_area->viewport()->rect();
        // Maps the widget into the viewport's coordinates and asks for its full rectangle, so a
        // button that is half cut off does not count as shown.
        auto shown = [&](QWidget* widget) {
            return viewport.contains(
                QRect(widget->mapTo(w.rows_scroll_area->viewport(), QPoint(0, 0)), widget->size()));
        };
        QVERIFY(shown(w.release_note_button));
        // Not scrolled to by itself: it has to be visible together with the last button.
        QVERIFY(shown(w.disclaimer_button));
        w.rows_scroll_area->ensureWidgetVisible(w.version_entry);
        QApplication::processEvents();
        QVERIFY(shown(w.version_entry));
        // Fitting again changes nothing.
        QVERIFY(w.fit_within(natural * 2));
    }

    void the_main_window_on_this_screen() {
        // What the program does before it shows the window: on the test screen the rows fit,
        // and their natural size is reported for the record.
        FakePlatform platform;
        // Uses the real start sequence instead of a bare MainWindow, so the size and position are
        // those a user would get.
        auto w = start_up(platform);
        const bool scrolls = fit_to_screen(*w);
        const QSize natural = w->rows->sizeHint();
        qInfo("main window: %dx%d logical pixels (%gx%g device), screen's free area %dx%d",
              natural.width(), natural.height(), natural.width() * requested_scale(),
              natural.height() * requested_scale(), w->screen()->availableGeometry().width(),
              w->screen()->availableGeometry().height());
        const QSize free_area = w->screen()->availableGeometry().size();
        // The expected answer is worked out from the real screen, so the test holds on small and
        // large test screens alike.
        QCOMPARE(scrolls,
                 natural.width() > free_area.width() || natural.height() > free_area.height());
        // The whole window, where it will first show, lies on the free area.
        const QRect placed(w->pos(), scrolls ? w->size() : w->sizeHint());
        // The window is not shown here, so unless it scrolls its later size is taken from the size
        // hint. Testing the position as well catches a window that would fit but starts partly off
        // the screen.
        QVERIFY2(w->screen()->availableGeometry().contains(placed),
                 qPrintable(QString("window at %1,%2 size %3x%4")
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())));
    }

    void key_release_in_an_input_entry_resets_the_derived_fields_data() {
        QTest::addColumn<QString>("entry");
        // Includes keys that type nothing, such as an arrow, Shift and Home: the reset follows the
        // key release, not a change of the text.
        QTest::addColumn<int>("key");
        QTest::addRow("letter in version") << "version_entry" << int(Qt::Key_5);
        QTest::addRow("arrow in version") << "version_entry" << int(Qt::Key_Left);
        QTest::addRow("shift in base path") << "base_TEMP_entry" << int(Qt::Key_Shift);
        QTest::addRow("home in project") << "project_number_entry" << int(Qt::Key_Home);
        QTest::addRow("digit in project") << "project_number_entry" << int(Qt::Key_2);
    }
    void key_release_in_an_input_entry_resets_the_derived_fields() {
        QFETCH(QString, entry);
        QFETCH(int, key);
        FakePlatform platform;
        MainWindow w(platform);
        // Selects "phi", which differs from the default, so a reset that wrongly touched this menu
        // would be noticed.
        w.dropdown_graph_y_menu->setCurrentIndex(1);
        fill_fields_a_reset_may_empty(w);
        // The inputs are read before the key press, so the check afterwards can tell a typed
        // character from a lost value.
        const QString version = w.version_entry->text();
        const QString base = w.base_TEMP_entry->text();
        const QString project = w.project_number_entry->text();

        auto* target = w.findChild<QLineEdit*>(entry);
        // Sends a press and a release. The press enters the character and the release triggers the
        // reset.
        QTest::keyClick(target, Qt::Key(key));

        QCOMPARE(w.dropdown_menu->count(), 0);
        QCOMPARE(w.dropdown_menu->currentText(), QString());
        expect_file_fields_empty(w);
        QCOMPARE(w.dropdown_analysis_type_menu->currentIndex(), 0);
        // Only the two digit keys add text, and they add it at the end: version "26.0" becomes
        // "26.05" and project "1" becomes "12". For the other keys all inputs must be unchanged.
        const bool typed = key == Qt::Key_5 || key == Qt::Key_2;
        expect_inputs_kept(w, entry == "version_entry" && typed ? version + "5" : version, base,
                           entry == "project_number_entry" && typed ? project + "2" : project);
    }

    void choosing_an_analysis_type_resets_the_derived_fields() {
        FakePlatform platform;
        MainWindow w(platform);
        w.dropdown_graph_y_menu->setCurrentIndex(1);
        fill_fields_a_reset_may_empty(w);
        w.dropdown_analysis_type_menu->setFocus();
        // A key press counts as the user's choice. Setting the index from code would move the
        // selection without running the handler, as a later test checks.
        QTest::keyClick(w.dropdown_analysis_type_menu, Qt::Key_Down);
        // The new choice must survive the reset that it causes.
        QCOMPARE(w.dropdown_analysis_type_menu->currentIndex(), 1);
        QCOMPARE(w.dropdown_menu->count(), 0);
        expect_file_fields_empty(w);
        expect_inputs_kept(w, "26.0", "Generate or insert the base 'TEMP' path here", "1");
    }

    void reset_file_path_keeps_the_analysis_list() {
        FakePlatform platform;
        MainWindow w(platform);
        w.dropdown_graph_y_menu->setCurrentIndex(1);
        fill_fields_a_reset_may_empty(w);
        // The narrower of the two resets: it clears what belongs to the file but leaves the
        // analysis list and its selection, so another file of the same analysis can be picked.
        reset_file_path(w);
        QCOMPARE(w.dropdown_menu->count(), 2);
        QCOMPARE(w.dropdown_menu->currentText(), QString("NL_02"));
        expect_file_fields_empty(w);
        expect_inputs_kept(w, "26.0", "Generate or insert the base 'TEMP' path here", "1");
    }

    void values_set_by_the_program_run_no_handler() {
        FakePlatform platform;
        MainWindow w(platform);
        fill_fields_a_reset_may_empty(w);
        // All four changes are made through setters. If one of them ran a handler, the fields
        // filled above would be emptied, and code that fills several widgets in turn would wipe
        // its own work.
        w.base_TEMP_entry->setText("/elsewhere");
        w.version_entry->setText("25.1");
        w.dropdown_analysis_type_menu->setCurrentIndex(2);
        w.dropdown_graph_y_menu->setCurrentIndex(1);
        // These three values stand for the list, the file path and the name, each of which a reset
        // would have cleared.
        QCOMPARE(w.dropdown_menu->count(), 2);
        QCOMPARE(w.file_path_entry->text(), QString("grf"));
        QCOMPARE(w.scia_name_var->text(), QString("BEM 012"));
        QVERIFY(platform.shown.empty());
    }

    void info_path_box_shows_the_path_as_typed_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("expected");
        // The expected paths are built with the system's own separator; a single arg call replaces
        // both places marked %1.
        const QChar sep = QChar::fromLatin1(native_separator);
        // The project number gets two zeros in front and is not padded to a fixed width: 3 gives
        // $003, but 12 gives $0012.
        QTest::addRow("project 3") << "/T"
                                   << "3" << QString("/T%1$003$064.EP_Model_1%1Info").arg(sep);
        QTest::addRow("project 12") << "/T"
                                    << "12" << QString("/T%1$0012$064.EP_Model_1%1Info").arg(sep);
        // With no base the path starts at the project folder, without a leading separator that
        // would make it absolute.
        QTest::addRow("empty base") << ""
                                    << "1" << QString("$001$064.EP_Model_1%1Info").arg(sep);
    }
    void info_path_box_shows_the_path_as_typed() {
        QFETCH(QString, base);
        QFETCH(QString, project);
        QFETCH(QString, expected);
        FakePlatform platform;
        MainWindow w(platform);
        w.base_TEMP_entry->setText(base);
        w.project_number_entry->setText(project);
        QTest::mouseClick(w.info_path_button, Qt::LeftButton);
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(int(platform.shown[0].kind), int(Kind::information));
        QCOMPARE(platform.shown[0].title, QString("Path to the info folder"));
        QCOMPARE(platform.shown[0].text, expected);
    }

    void disclaimer_shows_once_after_start_and_again_on_the_button() {
        FakePlatform platform;
        // The disclaimer is armed here but needs the event loop, so nothing is recorded until
        // events are served.
        auto w = start_up(platform);
        w->show();
        QVERIFY(platform.shown.empty()); // not before the event loop runs
        QTRY_COMPARE(platform.shown.size(), size_t(1));
        // Once: every timer the start armed with a delay well short of 300 ms (the
        // disclaimer's is 100 ms) has fired by the end of this, however late it runs.
        QVERIFY(test::serve_events_for_timers_of(300));
        // The wait above ends as soon as one message is there, so a second one would slip past it.
        // Only after the longer wait does a count of 1 mean "once".
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(platform.shown[0].title, QString("Disclaimer"));
        QCOMPARE(platform.shown[0].text,
                 QString::fromUtf8(texts::disclaimer.data(), texts::disclaimer.size()));
        // The comparison with the shared text would still pass if that text were changed, so its
        // beginning, its end and its number of blank lines are fixed here as well.
        QVERIFY(platform.shown[0].text.startsWith("This tool is independently developed"));
        QVERIFY(platform.shown[0].text.endsWith("Use at your own risk.\n\nKind regards, Zembrot"));
        QCOMPARE(platform.shown[0].text.count("\n\n"), 5);
        // The button shows the text at once, without the delay used at the start.
        QTest::mouseClick(w->disclaimer_button, Qt::LeftButton);
        QCOMPARE(platform.shown.size(), size_t(2));
        QCOMPARE(platform.shown[1].text, platform.shown[0].text);
    }

    void a_file_opened_with_convdiag_is_drawn_by_the_graph_buttons_data() {
        // Tells the test whether to open the sample where it lies or a copy outside any TEMP tree.
        QTest::addColumn<bool>("in_tree");
        QTest::addColumn<QString>("title");
        // In the sample tree the window is filled as the steps to the file fill it, so the
        // title names the analysis, as the export's does.
        QTest::newRow("in a TEMP tree") << true << "NC 101 - Graph #A (u) - Figure ";
        // Elsewhere no analysis is chosen: the file's name tells the window apart.
        QTest::newRow("outside a tree") << false << "$001$064.GRF1000001 - Graph #A (u) - Figure ";
    }
    void a_file_opened_with_convdiag_is_drawn_by_the_graph_buttons() {
        QFETCH(bool, in_tree);
        QFETCH(QString, title);
        // Absolute on the system's own terms: under Wine the source folder has no drive.
        const QString sample = QDir::toNativeSeparators(
            QFileInfo(QString::fromUtf8(CONVDIAG_SOURCE_DIR) +
                      "/examples/TEMP/$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001")
                .absoluteFilePath());
        test::TempTree outside;
        QString grf = sample;
        // The copy keeps the file name but loses the surrounding project folder, so the analysis
        // name can no longer be found. The folder is made first because QFile::copy does not
        // create one.
        if (!in_tree) {
            outside.folder("NL_0001");
            grf = QString::fromStdString(outside.path("NL_0001/$001$064.GRF1000001"));
            QVERIFY(QFile::copy(sample, grf));
        }
        FakePlatform platform;
        // The path is passed as a start argument, so the fields checked next have been filled by
        // the program and not by the test.
        auto w = start_up(platform, grf);
        QCOMPARE(w->file_path_entry->text(), grf);
        // Outside the tree the list stays without a selection, although the file itself is loaded
        // and can be drawn.
        QCOMPARE(w->dropdown_menu->currentText(), in_tree ? QString("NL_0001") : QString());
        QCOMPARE(w->current_scia_name, in_tree ? QString("NC 101") : QString());
        QTest::mouseClick(w->graph_force_button, Qt::LeftButton);
        QTRY_VERIFY(!QApplication::topLevelWidgets().empty());
        bool drawn = false;
        // The graph opens as a window of its own. It is recognised by the start of its title,
        // because the figure number at the end is not fixed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w.get() && top->windowTitle().startsWith(title)) {
                drawn = true;
                // Closed so that the graph window does not stay open during later tests.
                top->close();
            }
        QVERIFY(drawn);
        // Other messages, such as the disclaimer, may be recorded as well, so only those titled
        // "Error" count as a failure.
        for (const auto& shown : platform.shown)
            QVERIFY2(shown.title != "Error", qPrintable(shown.text));
    }

    void the_icon_is_loaded_from_the_embedded_assets() {
        // The application icon outlives a single window. Clearing it first makes sure that an icon
        // found below was set by this start.
        QApplication::setWindowIcon(QIcon());
        FakePlatform platform;
        auto w = start_up(platform);
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!w->windowIcon().isNull());
    }

    void a_missing_icon_opens_the_window_silently() {
        // Cleared here for the opposite reason: an icon left by an earlier test would hide that
        // none was loaded.
        QApplication::setWindowIcon(QIcon());
        const test::QtUniqueFolder empty("convdiag-no-assets-");
        // Must be set before start_up, which looks for the icon. The folder is empty, so the
        // lookup finds nothing; cleanup restores the root.
        set_resource_root(empty.path());
        FakePlatform platform;
        auto w = start_up(platform);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(QApplication::windowIcon().isNull());
        // A warning about the icon would raise the count to 2, so a count of 1 with the title
        // below shows that the start stayed silent.
        QTRY_COMPARE(platform.shown.size(), size_t(1)); // only the disclaimer
        QCOMPARE(platform.shown[0].title, QString("Disclaimer"));
    }

    void resource_path_joins_the_relative_path_to_the_root() {
        // The default root ends in a slash and the one set below does not; both must give exactly
        // one slash at the joint.
        QCOMPARE(resource_path("assets/log_explanation.gif"),
                 QString(":/assets/log_explanation.gif"));
        set_resource_root("/opt/convdiag");
        QCOMPARE(resource_path("assets/OKAPEX_ICON.png"),
                 QString("/opt/convdiag/assets/OKAPEX_ICON.png"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
