/*
 * Sends made-up drags to the main window and checks whether each set of dropped URLs is refused,
 * fills the graph file path or fills the base folder. The data slot pairs a URL list with the
 * expected Outcome and path, and the test slot repeats each row over four drop targets, with a new
 * window for each. drag() plays enter, move and drop in that order and hands the answers back for
 * comparison. The rows use paths and files that initTestCase makes, which Qt Test runs before the
 * data slot.
 */
#include "app/main_window.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_unique_folder.h"
#include "tests/support/window_fields.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace convdiag;

namespace {

/// What a drop should leave in the window.
enum class Outcome { refused, graph_file, base_folder };

/// How the window answered each step of a drag.
struct DragAnswer {
    bool entered = false;
    bool moved = false;
    // A refused drop is reported as IgnoreAction, whatever action its event still carries.
    Qt::DropAction action = Qt::IgnoreAction;
};

/// Sends a whole drag (enter, move, drop) of `urls` to `target`.
DragAnswer drag(QWidget* target, const QList<QUrl>& urls) {
    // The three events below hold only a pointer to this object, so it has to outlive them all.
    QMimeData data;
    data.setUrls(urls);
    // File managers offer the paths as text too, which an entry would take as typed text.
    QStringList paths;
    for (const QUrl& url : urls)
        paths << url.toString();
    // With no URLs the drag carries no text either, so the empty row offers the window nothing to
    // take.
    if (!paths.isEmpty())
        data.setText(paths.join('\n'));
    // Explorer offers copying, moving and linking; convdiag must only ever copy.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The events are sent straight to the target, so the position is in its own coordinates.
    const QPoint at = target->rect().center();
    DragAnswer answer;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    // sendEvent returns after delivery, so the answer can be read from the event at once.
    // QApplication passes an enter up to the parents until a widget takes it, and the later move
    // and drop go to that widget, so the enter must come first.
    QApplication::sendEvent(target, &enter);
    answer.entered = enter.isAccepted();
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &move);
    answer.moved = move.isAccepted();
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The drag proposes moving. A window that merely accepted it would answer MoveAction, so the
    // CopyAction the test expects has to be set by the window's own handling.
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    answer.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return answer;
}

} // namespace

// Lets an Outcome be a column of the test table. The macro specialises a Qt template and so has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Outcome)

class FileDropTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::QtUniqueFolder> temp;
    QString tree;      ///< a TEMP-like folder whose path holds non-ASCII letters and "$"
    QString grf;       ///< a GRF file in it
    QString grf_lower; ///< a GRF file named in lower case
    QString other;     ///< a file that is not a GRF file

    // Every file gets the same header row, the LOG file too, so a difference in outcome between
    // them cannot come from their content.
    static void touch(const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PAR;PERCENT_FORCE;VALUE;NODE;ITER;STEP;ID;NNC;INCR\n");
    }

  private slots:
    void initTestCase() {
        temp = std::make_unique<test::QtUniqueFolder>();
        tree = temp->file_path(QString::fromUtf8("Jiří Novák $ temp/TEMP"));
        // mkpath makes all missing parents, so this one call also creates the tree folder itself.
        QVERIFY(QDir().mkpath(tree + "/$001$064.EP_Model_1/NL_0001"));
        grf = tree + "/$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001";
        // Only the case of the extension's letters sets this name apart in kind from the one
        // above, so its row shows that case is ignored.
        grf_lower = tree + "/$001$064.EP_Model_1/NL_0001/$001$064.grf1000002";
        other = tree + "/$001$064.EP_Model_1/NL_0001/$001$064.LOG";
        touch(grf);
        touch(grf_lower);
        touch(other);
    }

    // Paths are kept with forward slashes, as Qt writes them; a refused row has an empty path,
    // which its checks do not use.
    void drop_fills_what_the_path_is_for_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("path");
        const auto local = [](const QString& path) { return QUrl::fromLocalFile(path); };
        QTest::newRow("GRF file, non-ASCII and $ in its path")
            << QList<QUrl>{local(grf)} << Outcome::graph_file << grf;
        QTest::newRow("GRF file named in lower case")
            << QList<QUrl>{local(grf_lower)} << Outcome::graph_file << grf_lower;
        QTest::newRow("folder, non-ASCII and $ in its path")
            << QList<QUrl>{local(tree)} << Outcome::base_folder << tree;
        QTest::newRow("a plain local folder")
            << QList<QUrl>{local(QDir::tempPath())} << Outcome::base_folder << QDir::tempPath();
        QTest::newRow("another file (the LOG file)")
            << QList<QUrl>{local(other)} << Outcome::refused << QString();
        // Either file would be taken alone, so the refusal comes from there being two.
        QTest::newRow("two GRF files")
            << QList<QUrl>{local(grf), local(grf_lower)} << Outcome::refused << QString();
        QTest::newRow("a GRF file and a folder")
            << QList<QUrl>{local(grf), local(tree)} << Outcome::refused << QString();
        // The file name would fit, but the URL is not a local file.
        QTest::newRow("web address of a GRF file")
            << QList<QUrl>{QUrl("https://example.com/$001$064.GRF1000001")} << Outcome::refused
            << QString();
        // Nothing creates this file, so a fitting name alone must not be enough.
        QTest::newRow("a GRF file that is gone")
            << QList<QUrl>{local(tree + "/$001$064.GRF9999999")} << Outcome::refused << QString();
        QTest::newRow("no URL at all") << QList<QUrl>{} << Outcome::refused << QString();
    }

    void drop_fills_what_the_path_is_for() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(Outcome, outcome);
        QFETCH(QString, path);
        // Dropped on the window itself, on an entry that would take text, and on a button.
        for (const char* where :
             {"main_window", "file_path_entry", "base_TEMP_entry", "graph_force_button"}) {
            // A new window for each target keeps one drop's result from passing for the next
            // one's.
            FakePlatform platform;
            MainWindow w(platform);
            w.version_entry->setText("24.0");
            w.base_TEMP_entry->setText("C:\\before");
            w.project_number_entry->setText("2");
            w.dropdown_analysis_type_menu->setCurrentIndex(1);
            // The fields must hold something before the drop, or the checks for emptied and for
            // untouched fields would prove nothing.
            fill_derived_fields(w);
            // findChild searches only below the window, so the window itself has to be picked
            // separately.
            QWidget* target = QString(where) == "main_window" ? &w : w.findChild<QWidget*>(where);
            QVERIFY2(target, where);

            const DragAnswer answer = drag(target, urls);
            // The window shows paths with the platform's separators, so on Windows the expected
            // slashes become backslashes.
            const QString native = QDir::toNativeSeparators(path);
            QCOMPARE(answer.entered, outcome != Outcome::refused);
            QCOMPARE(answer.moved, outcome != Outcome::refused);
            QCOMPARE(answer.action,
                     outcome == Outcome::refused ? Qt::IgnoreAction : Qt::CopyAction);
            // These three hold for every outcome: neither a graph file nor a folder changes them
            // here.
            QCOMPARE(w.version_entry->text(), QString("24.0"));
            QCOMPARE(w.project_number_entry->text(), QString("2"));
            QCOMPARE(w.dropdown_analysis_type_menu->currentIndex(), 1);
            switch (outcome) {
            case Outcome::refused:
                // Nothing changed, not even in the entry it was dropped on.
                QCOMPARE(w.base_TEMP_entry->text(), QString("C:\\before"));
                QCOMPARE(w.file_path_entry->text(), QString("grf"));
                QCOMPARE(w.dropdown_menu->count(), 2);
                QCOMPARE(w.scia_name_var->text(), QString("BEM 012"));
                break;
            case Outcome::graph_file:
                QCOMPARE(w.file_path_entry->text(), native);
                QCOMPARE(w.base_TEMP_entry->text(), QString("C:\\before"));
                // The analysis list stays; the name belonged to the file that stood there.
                QCOMPARE(w.dropdown_menu->count(), 2);
                // The LOG path is kept along with the list, although the name is cleared.
                QCOMPARE(w.log_path_entry->text(), QString("log"));
                QCOMPARE(w.current_scia_name, QString());
                QCOMPARE(w.scia_name_var->text(), QString());
                break;
            case Outcome::base_folder:
                QCOMPARE(w.base_TEMP_entry->text(), native);
                // As typing in the base entry: everything derived from it is emptied.
                QCOMPARE(w.dropdown_menu->count(), 0);
                QCOMPARE(w.file_path_entry->text(), QString());
                QCOMPARE(w.log_path_entry->text(), QString());
                QCOMPARE(w.global_log_path_entry->text(), QString());
                QCOMPARE(w.grf_dropdown->count(), 0);
                QCOMPARE(w.current_scia_name, QString());
                QCOMPARE(w.scia_name_var->text(), QString());
                break;
            }
        }
    }
};

// Supplies a main that creates the QApplication, which widgets need, before the slots run.
QTEST_MAIN(FileDropTest)
#include "file_drop_test.moc"
