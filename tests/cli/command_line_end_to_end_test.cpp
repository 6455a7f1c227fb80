// Runs the built program as an engineer would from a terminal, on the sample tree, with
// no display: what it writes, what it prints, and its exit codes.

#include "base/core/fs_text.h"
#include "graphs/core/graph_reading.h"
#include "tests/support/qt_unique_folder.h"
#include "tests/support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include <filesystem>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

using namespace convdiag;

namespace {

// The build defines CONVDIAG_SOURCE_DIR, so the tests find the sample tree whatever folder they
// are started from.
const QString sample = QString::fromUtf8(CONVDIAG_SOURCE_DIR) + "/examples/TEMP";
const QString project = sample + "/$001$064.EP_Model_1";
const QString stab_grf = project + "/STAB_IS_0001/$001$064.GRF4000001";
const QString nl_grf = project + "/NL_0001/$001$064.GRF1000001";

// What one run left behind. The negative exit codes are the harness's own: -1 stays when the
// program ran into the time limit, -2 means it ended by a signal, so neither can pass for a code
// the program returned.
struct Run {
    int exit_code = -1;
    QString out;
    QString err;
};

/// Runs convdiag without any display or chosen platform, so that it must find its own.
/// How the built program runs, besides its arguments.
struct RunAs {
    /// As the unprivileged user "nobody" (only root may ask), for whom permission bits
    /// count as they do for every user but root.
    bool nobody = false;
    /// No file it writes may grow past that many bytes, and SIGXFSZ is ignored: a write
    /// past the limit fails as a write to a full disk does.
    std::optional<rlim_t> file_size_limit;
    /// Standard output goes into this file ("/dev/full" fails every write), not a pipe.
    QString output_file;
    /// Standard output is closed when the program starts, as `>&-` leaves it.
    bool output_closed = false;
};

Run run_convdiag(const QStringList& args, RunAs as = {}) {
    QProcess process;
    if (!as.output_file.isEmpty())
        process.setStandardOutputFile(as.output_file);
    if (as.nobody || as.file_size_limit || as.output_closed) {
        const bool nobody = as.nobody;
        const bool limited = as.file_size_limit.has_value();
        const rlim_t bytes = as.file_size_limit.value_or(0);
        const bool closed = as.output_closed;
        // Runs in the child between fork and exec: only async-signal-safe calls.
        process.setChildProcessModifier([nobody, limited, bytes, closed] {
            if (closed)
                ::close(STDOUT_FILENO);
            if (limited) {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = bytes;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (nobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(126);
        });
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without XDG_RUNTIME_DIR too, as on a build server or over ssh: Qt's note about it
    // must not reach the user.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        env.remove(name);
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(CONVDIAG_EXECUTABLE), args);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    Run run;
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Lists names in a folder in name order. Hidden ones are included so that a leftover temporary
// file whose name starts with a dot is noticed too; a folder that does not exist gives an empty
// list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Gives an empty array when the file cannot be opened, so a missing file looks like an empty one;
// the callers' checks on the content fail in both cases.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Returns the page count a PDF's page tree states.
int pdf_pages(const QByteArray& pdf) {
    // The word boundary keeps names that merely begin with /Pages out, and [^>]*? stops at the
    // first closing bracket so that the count is taken from the same dictionary. For "/Type /Pages
    // /Kids [3 0 R] /Count 6" the result is 6.
    const QRegularExpression count(R"(/Type\s*/Pages\b[^>]*?/Count\s+(\d+))");
    // Latin-1 maps each byte to one character, so the binary streams in the file cannot break the
    // conversion.
    const QRegularExpressionMatch m = count.match(QString::fromLatin1(pdf));
    // Without a match the result is -1, which differs from any real page count.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// Splits CSV text with quoted fields into rows of fields.
QList<QStringList> csv_rows(const QString& text) {
    // Walks the text once and remembers only whether it is inside quotes. There, semicolons and
    // line ends belong to the field; outside, a semicolon closes the field and LF closes the field
    // and the row. The text "a;""b""" in quotes, for instance, stays one field and reads a;"b".
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote. It must be tested before
            // the closing quote, and the extra step of i skips its second half, which would
            // otherwise end the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            row << field;
            field.clear();
        } else if (c == '\r') {
        } else if (c == '\n') {
            // The last field of a row has no semicolon after it, so it is added here. Rows are
            // stored only at LF: text after the last LF is not returned, and a file without its
            // final line end comes out one row short.
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

} // namespace

class CommandLineEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void png_has_the_figure_size_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addRow("graph A") << QStringList{"--graph", "A"} << QSize(1000, 600);
        QTest::addRow("graph B, phi")
            << QStringList{"--graph", "B", "--entity", "phi"} << QSize(1000, 600);
        QTest::addRow("200 dpi") << QStringList{"--graph", "B", "--dpi", "200"}
                                 << QSize(2000, 1200);
    }
    void png_has_the_figure_size() {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        test::QtUniqueFolder out;
        const QString png = out.file_path("graph.png");
        const Run run =
            run_convdiag(QStringList{"export", stab_grf} + options + QStringList{"-o", png});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        const QImage image(png);
        QCOMPARE(image.size(), size);
        // Not a blank page: the blue and red series are there.
        bool blue = false, red = false;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                blue |= c == QColor(0, 0, 255);
                red |= c == QColor(255, 0, 0);
            }
        QVERIFY(blue && red);
        QCOMPARE(entries(out.path()), QStringList{"graph.png"});
    }

    void svg_parses_and_carries_the_title_the_window_gives() {
        test::QtUniqueFolder out;
        const QString svg = out.file_path("graph.svg");
        const Run run = run_convdiag({"export", stab_grf, "--graph", "B", "-o", svg});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        QXmlStreamReader xml(contents(svg));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        // The name comes from the tree's AN file, the project order from its folder.
        QVERIFY(contents(svg).contains(
            "Project 1, combination &quot;BEM 012&quot;, graph of u-values vs step"));
    }

    // --labels off: the file the window saves with its Labels toggle off. The texts of the
    // SVG are those with labels, less Graph #A's iteration numbers (the ITER of each level's
    // row with the largest ID, read here from the file) and their legend note.
    void labels_off_leaves_the_numbers_out_of_files() {
        test::QtUniqueFolder out;
        auto texts_of = [&](const QStringList& options) {
            const QString svg = out.file_path("graph.svg");
            const Run run = run_convdiag(QStringList{"export", stab_grf, "--graph", "A"} + options +
                                         QStringList{"-o", svg});
            [&] { QVERIFY2(run.exit_code == 0, qPrintable(run.err)); }();
            QStringList texts;
            QXmlStreamReader xml(contents(svg));
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
                    texts << xml.readElementText();
            texts.sort();
            return texts;
        };
        const QStringList on = texts_of({});
        QCOMPARE(texts_of({"--labels", "on"}), on);
        const QStringList off = texts_of({"--labels", "off"});

        QStringList expected_gone{"'Black numbers' = iterations within increment"};
        {
            const QStringList lines = QString::fromUtf8(contents(stab_grf)).split('\n');
            const QStringList header = lines[0].trimmed().split(';');
            const auto col = [&](const char* name) { return header.indexOf(name); };
            std::map<double, std::pair<double, QString>> latest; // level -> (ID, ITER)
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QStringList f = lines[i].trimmed().split(';');
                if (f.size() != header.size() || f[col("PAR")] != "u")
                    continue;
                const double level = f[col("PERCENT_FORCE")].toDouble();
                const double id = f[col("ID")].toDouble();
                auto it = latest.find(level);
                if (it == latest.end() || id > it->second.first)
                    latest[level] = {id, f[col("ITER")]};
            }
            for (const auto& [level, row] : latest)
                expected_gone << row.second;
        }
        QStringList gone = on;
        for (const QString& t : off) {
            QVERIFY2(gone.removeOne(t), qPrintable(t));
        }
        gone.sort();
        expected_gone.sort();
        QCOMPARE(gone, expected_gone);

        // The report's graphs likewise: the same pages, without the labels' ink.
        const QString with = out.file_path("with.pdf"), without = out.file_path("without.pdf");
        QCOMPARE(run_convdiag({"report", sample, "-o", with}).exit_code, 0);
        QCOMPARE(run_convdiag({"report", sample, "--labels", "off", "-o", without}).exit_code, 0);
        QCOMPARE(pdf_pages(contents(without)), pdf_pages(contents(with)));
        QVERIFY(contents(without).size() < contents(with).size());
    }

    void pdf_has_its_header_and_one_page() {
        test::QtUniqueFolder out;
        const QString pdf = out.file_path("graph.pdf");
        const Run run = run_convdiag({"export", stab_grf, "--graph", "A", "--name", "Own name",
                                      "--project", "4", "-o", pdf});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        const QByteArray bytes = contents(pdf);
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(pdf_pages(bytes), 1);
        // 10 by 6 inches: 720 by 432 points.
        QVERIFY(QRegularExpression(R"(/MediaBox \[0 0 720(\.0+)? 432(\.0+)?\])")
                    .match(QString::fromLatin1(bytes))
                    .hasMatch());
    }

    void csv_rows_are_the_drawn_points_data() {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("entity");
        QTest::addRow("A u") << "A"
                             << "u";
        QTest::addRow("B phi") << "B"
                               << "phi";
    }
    void csv_rows_are_the_drawn_points() {
        QFETCH(QString, graph);
        QFETCH(QString, entity);
        test::QtUniqueFolder out;
        const QString csv = out.file_path("points.csv");
        const Run run =
            run_convdiag({"export", nl_grf, "--graph", graph, "--entity", entity, "-o", csv});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));

        const FigureDescription figure = read_graph_figure(
            {nl_grf.toStdString(), graph == "A" ? GraphKind::force : GraphKind::step,
             entity.toStdString(), "1", ""});
        const QList<QStringList> rows = csv_rows(QString::fromUtf8(contents(csv)));
        QCOMPARE(rows.value(0), (QStringList{"part", "x", "y", "label"}));
        qsizetype r = 1;
        qsizetype labelled = 0;
        for (const SeriesPart& part : figure.parts)
            for (std::size_t i = 0; i < part.x.size(); ++i, ++r) {
                const QStringList row = rows.value(r);
                QCOMPARE(row.size(), qsizetype(4));
                QCOMPARE(row[0], QString::fromStdString(part.name));
                QCOMPARE(row[1].toDouble(), part.x[i]);
                QCOMPARE(row[2].toDouble(), part.y[i]);
                labelled += row[3].isEmpty() ? 0 : 1;
            }
        QCOMPARE(rows.size(), r);
        // Every label of the figure stands at one of its points.
        QCOMPARE(labelled, qsizetype(figure.labels.size()));
    }

    void report_overview_lists_every_analysis() {
        const Run run = run_convdiag({"report", sample, "--format", "text"});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString()); // no progress lines into a pipe
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[0].startsWith("TYPE"));
        const QStringList expected{
            R"(^stability\s+BEM 012\s+STAB_IS_0001\s+87\s+90 %\s+85 %\s+2.2 %\s+refined at [0-9.-]+ %\s+Initial increments up to 90 % of the load)",
            R"(^stability\s+BEM 015 Stütze\s+STAB_IS_0002\s+31\s+100 %\s+100 %\s+48 %\s+full load\s+Initial increments only, up to 100 %)",
            R"(^nonlinear\s+NC 101\s+NL_0001\s+81\s+80 %\s+77.5 %\s+1.4 %\s+refined at [0-9.-]+ %\s+Initial increments up to 80 %)",
            R"(^imperfection\s+IMP 001\s+GLOB_IMP_0001\s+14\s+100 %\s+100 %\s+45 %\s+full load\s+Initial increments only, up to 100 %)",
            R"(^imperfection\s+IMP 002\s+GLOB_IMP_0001\s+52\s+100 %\s+90 %\s+6.6 %\s+refined at [0-9.-]+ %\s+Initial increments up to 100 %)",
        };
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(QRegularExpression(expected[i]).match(lines[i + 1]).hasMatch(),
                     qPrintable(lines[i + 1]));
    }

    void report_pdf_has_the_overview_and_a_page_per_analysis_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("pages");
        QTest::addRow("all types") << QStringList{} << 6;
        QTest::addRow("one type") << QStringList{"--type",
                                                 "Initial global geometrical imperfection analysis"}
                                  << 3;
    }
    void report_pdf_has_the_overview_and_a_page_per_analysis() {
        QFETCH(QStringList, options);
        QFETCH(int, pages);
        test::QtUniqueFolder out;
        const QString pdf = out.file_path("report.pdf");
        const Run run = run_convdiag(QStringList{"report", sample, "-o", pdf} + options);
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        const QByteArray bytes = contents(pdf);
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(pdf_pages(bytes), pages);
        QCOMPARE(entries(out.path()), QStringList{"report.pdf"});
    }

    void help_and_version_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("starts");
        // Only the start is compared, so the help text can grow freely. The version row includes
        // the line end, so nothing may follow the number on its line.
        QTest::addRow("help") << QStringList{"--help"} << "convdiag 7.3 - ";
        QTest::addRow("export help") << QStringList{"export", "--help"} << "convdiag 7.3 - ";
        QTest::addRow("version") << QStringList{"--version"} << "convdiag 7.3\n";
    }
    void help_and_version() {
        QFETCH(QStringList, args);
        QFETCH(QString, starts);
        const Run run = run_convdiag(args);
        QCOMPARE(run.exit_code, 0);
        QVERIFY(run.out.startsWith(starts));
        QCOMPARE(run.err, QString());
    }

    /// What a command prints is its output: when standard output cannot take it (a full
    /// device, a file past the size limit, a closed descriptor) the command fails and says
    /// why, as a file that cannot be written does.
    void printing_that_fails_fails_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output"); // where standard output goes; empty: closed
        QTest::addColumn<QString>("reason");
        const QString full = "/dev/full";
        const QString limited = "LIMITED"; // a file that may grow to 100 bytes
        const QString closed;
        const QStringList text_report{"report", sample, "--format", "text"};
        QTest::addRow("report into /dev/full") << text_report << full << "the disk is full";
        QTest::addRow("help into /dev/full") << QStringList{"--help"} << full << "the disk is full";
        QTest::addRow("export help into /dev/full")
            << QStringList{"export", "--help"} << full << "the disk is full";
        QTest::addRow("version into /dev/full")
            << QStringList{"--version"} << full << "the disk is full";
        QTest::addRow("report past the file size limit")
            << text_report << limited
            << "the file is larger than the system allows here (the file size limit is reached)";
        QTest::addRow("help past the file size limit")
            << QStringList{"--help"} << limited
            << "the file is larger than the system allows here (the file size limit is reached)";
        QTest::addRow("report, output closed") << text_report << closed << "it is closed";
        QTest::addRow("version, output closed")
            << QStringList{"--version"} << closed << "it is closed";
    }
    void printing_that_fails_fails() {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QFETCH(QString, reason);
        const test::TempTree folder;
        RunAs as;
        if (output == "LIMITED") {
            as.output_file = QString::fromStdString(folder.path("out.txt"));
            as.file_size_limit = 100;
        } else if (output.isEmpty()) {
            as.output_closed = true;
        } else {
            as.output_file = output;
        }
        const Run run = run_convdiag(args, as);
        QCOMPARE(run.exit_code, 1);
        QCOMPARE(run.err,
                 "convdiag: An error occurred: Cannot write standard output: " + reason + "\n");
    }

    /// A report whose every analysis failed is still the report asked for (exit code 0),
    /// and standard error says that nothing could be read.
    void a_report_of_failures_only_says_so() {
        const test::TempTree tree;
        tree.an_file("$001$064.AN4000001", "Analysis\r\nSTAB_IS_0001\r\n"); // no such folder
        tree.an_file("$001$064.AN1000001", "Analysis\r\nNL_0001\r\n");
        tree.file("$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001", "no table here\n");
        const QString base = QString::fromStdString(tree.base());
        Run run = run_convdiag({"report", base, "--format", "text"});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(run.out.count('\n'), 3);
        QCOMPARE(
            run.err,
            QString("convdiag: every analysis failed (2 of 2); the report says why for each\n"));
        const QString pdf = QString::fromStdString(tree.path("report.pdf"));
        run = run_convdiag({"report", base, "-o", pdf});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(
            run.err,
            QString("convdiag: every analysis failed (2 of 2); the report says why for each\n"));
        QVERIFY(contents(pdf).startsWith("%PDF-"));
        // One analysis read is enough for silence.
        run = run_convdiag({"report", sample, "--format", "text"});
        QCOMPARE(run.err, QString());
    }

    /// An output that is one of the inputs (a GRF file renamed .csv for Excel, reached by
    /// its name or through a link) is refused before anything is read, and the input
    /// keeps its bytes.
    void an_output_never_replaces_an_input_data() {
        QTest::addColumn<QStringList>("args"); // names relative to the test's folder
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("input");
        QTest::addRow("the same name")
            << QStringList{"export", "data.csv", "--graph", "A", "-o", "data.csv"} << "data.csv"
            << "data.csv";
        QTest::addRow("the output a link to the input")
            << QStringList{"export", "data.csv", "--graph", "A", "-o", "link.csv"} << "link.csv"
            << "data.csv";
        QTest::addRow("the input a link to the output")
            << QStringList{"export", "link.csv", "--graph", "B", "-o", "data.csv"} << "data.csv"
            << "link.csv";
        QTest::addRow("a hard link")
            << QStringList{"export", "data.csv", "--graph", "A", "-o", "hard.csv"} << "hard.csv"
            << "data.csv";
        QTest::addRow("a compared file")
            << QStringList{"export", stab_grf, "data.csv", "--graph", "A", "-o", "data.csv"}
            << "data.csv"
            << "data.csv";
        QTest::addRow("a report over a GRF file")
            << QStringList{"report", "TEMP", "-o", "grf.pdf"} << "grf.pdf"
            << "GRF";
    }
    void an_output_never_replaces_an_input() {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QFETCH(QString, input);
        const test::TempTree tree;
        const QByteArray grf = contents(stab_grf);
        const std::string data = tree.file("data.csv", grf.toStdString());
        const std::string in_tree = tree.file(
            "TEMP/$001$064.EP_Model_1/STAB_IS_0001/$001$064.GRF4000001", grf.toStdString());
        tree.an_file("$001$064.AN4000001", "Analysis\r\nSTAB_IS_0001\r\n",
                     "TEMP/$001$064.EP_Model_1");
        tree.file("TEMP/$001$064.EP_Model_1/STAB_IS_0001/$001$064.LOG", "log\n");
        tree.file("TEMP/$001$064.EP_Model_1/$001$064.sm_log", "log\n");
        namespace fs = std::filesystem;
        fs::create_symlink(to_fs_path(data), to_fs_path(tree.path("link.csv")));
        fs::create_hard_link(to_fs_path(data), to_fs_path(tree.path("hard.csv")));
        fs::create_hard_link(to_fs_path(in_tree), to_fs_path(tree.path("grf.pdf")));
        const QString folder = QString::fromStdString(tree.base()) + "/";
        if (input == "GRF")
            input = QString::fromStdString(in_tree);
        else
            input.prepend(folder);
        for (QString& arg : args)
            if (!arg.startsWith('-') && arg != "export" && arg != "report" && arg != "A" &&
                arg != "B" && !arg.startsWith('/'))
                arg.prepend(folder);
        const QStringList before = entries(folder);
        const Run run = run_convdiag(args);
        QCOMPARE(run.exit_code, 1);
        QCOMPARE(run.err, "convdiag: An error occurred: Cannot write " + folder + output +
                              ": it is the same file as the input " + input +
                              ", which it would replace; choose another output\n");
        QCOMPARE(entries(folder), before);
        QCOMPARE(contents(folder + "data.csv"), grf);
        QCOMPARE(contents(QString::fromStdString(in_tree)), grf);
    }

    /// A file whose PAR values are not exactly "u" ("U", " u") draws a figure without
    /// series, as such a file must; standard error says what the file holds instead.
    void an_export_without_rows_names_the_par_values() {
        const test::TempTree tree;
        const std::string grf =
            tree.file("upper.grf", "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\n"
                                   "4000001;1;1;1;1;U;50;0.001;12\n"
                                   "4000001;2;2;1;1; u;100;0.002;12\n");
        for (const char* ending : {".png", ".csv"}) {
            const std::string out = tree.path(std::string("figure") + ending);
            const Run run = run_convdiag({"export", QString::fromStdString(grf), "--graph", "B",
                                          "-o", QString::fromStdString(out)});
            QCOMPARE(run.exit_code, 0);
            QCOMPARE(run.err, "convdiag: " + QString::fromStdString(grf) +
                                  ": No rows of u in this file (PAR values found: \"U\", \" "
                                  "u\").\n");
            QVERIFY(!contents(QString::fromStdString(out)).isEmpty());
        }
        // The figure of Graph #B with no rows: no series, only the legend's note.
        QCOMPARE(contents(QString::fromStdString(tree.path("figure.csv"))),
                 QByteArray("part;x;y;label\r\n"));
    }

    /// Several files draw one figure: each analysis in its colour, named as SCIA Engineer
    /// names it, and the CSV's rows say whose they are.
    void comparison_draws_every_analysis() {
        test::QtUniqueFolder out;
        const QString png = out.file_path("compare.png"), csv = out.file_path("compare.csv");
        const QStringList files{stab_grf, nl_grf};
        Run run =
            run_convdiag(QStringList{"export"} + files + QStringList{"--graph", "A", "-o", png});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        const QImage image(png);
        QCOMPARE(image.size(), QSize(1000, 600));
        bool first = false, second = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                first |= c == QColor(0, 114, 178);
                second |= c == QColor(213, 94, 0);
            }
        QVERIFY(first && second);

        run = run_convdiag(QStringList{"export"} + files + QStringList{"--graph", "A", "-o", csv});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        const QList<QStringList> rows = csv_rows(QString::fromUtf8(contents(csv)));
        QCOMPARE(rows.front(), (QStringList{"analysis", "part", "x", "y", "label"}));
        QStringList analyses;
        for (qsizetype i = 1; i < rows.size(); ++i)
            if (!analyses.contains(rows[i].front()))
                analyses.push_back(rows[i].front());
        QCOMPARE(analyses, (QStringList{"BEM 012 (Nonlinear stability - initial state)",
                                        "NC 101 (Nonlinear analysis)"}));
    }

    /// Each bad input ends with its exit code and message and leaves the output folder as
    /// it was: an existing file untouched, no new or temporary file.
    void bad_input_writes_nothing_data() {
        QTest::addColumn<QStringList>("args"); // OUT stands for the output folder
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("message");
        const QString data = QString::fromUtf8(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/";
        const QString not_a_number = data + "not_a_number.grf";
        const QString without_step = data + "missing_column.grf"; // Graph #A draws it
        QTest::addRow("missing GRF file")
            << QStringList{"export",     project + "/NL_0001/nothing.grf", "--graph", "A", "-o",
                           "OUT/old.png"}
            << 1 << "convdiag: An error occurred: ";
        QTest::addRow("bad table, PNG")
            << QStringList{"export", not_a_number, "--graph", "A", "-o", "OUT/old.png"} << 1
            << "convdiag: An error occurred: ";
        QTest::addRow("bad table, CSV")
            << QStringList{"export", without_step, "--graph", "B", "-o", "OUT/new.csv"} << 1
            << "convdiag: An error occurred: ";
        QTest::addRow("values too large to draw")
            << QStringList{"export", data + "huge_values.grf", "--graph", "B", "-o", "OUT/new.png"}
            << 1 << "huge_values.grf: VALUE 1.7e+308 in data row 2 is too large to draw";
        QTest::addRow("unknown option")
            << QStringList{"export",   stab_grf, "--graph", "A",
                           "--colour", "red",    "-o",      "OUT/new.png"}
            << 2 << "convdiag: unknown option '--colour'";
        QTest::addRow("unknown format")
            << QStringList{"export", stab_grf, "--graph", "A", "-o", "OUT/new.jpg"} << 2
            << "Usage:";
        QTest::addRow("output folder missing")
            << QStringList{"export", stab_grf, "--graph", "A", "-o", "OUT/missing/new.png"} << 1
            << "does not exist";
        QTest::addRow("output folder is a file")
            << QStringList{"export", stab_grf, "--graph", "A", "-o", "OUT/old.png/new.png"} << 1
            << "is not a folder";
        QTest::addRow("report, no project there")
            << QStringList{"report", sample, "--project", "7", "-o", "OUT/new.pdf"} << 1
            << "convdiag: An error occurred: Info folder not found at: ";
        QTest::addRow("report, version not in the registry")
            << QStringList{"report", "--scia-version", "26.0", "-o", "OUT/new.pdf"} << 1
            << "convdiag: An error occurred: Registry key for version 26.0 not found; give the "
               "base TEMP path instead.";
        QTest::addRow("report, the SCIA Engineer version as --version")
            << QStringList{"report", "--version", "26.0", "-o", "OUT/new.pdf"} << 2
            << "convdiag: --version stands alone";
        QTest::addRow("report, output folder missing")
            << QStringList{"report", sample, "-o", "OUT/missing/new.pdf"} << 1 << "does not exist";
        QTest::addRow("report, not a PDF")
            << QStringList{"report", sample, "-o", "OUT/new.png"} << 2 << "Usage:";
        QTest::addRow("comparison, one file missing")
            << QStringList{"export", stab_grf,     project + "/NL_0001/nothing.grf", "--graph", "A",
                           "-o",     "OUT/new.png"}
            << 1 << "nothing.grf: the file does not exist";
        QTest::addRow("comparison, one bad table, CSV")
            << QStringList{"export", not_a_number, stab_grf, "--graph", "A", "-o", "OUT/new.csv"}
            << 1 << "not_a_number.grf";
        QTest::addRow("comparison of Graph #B")
            << QStringList{"export", stab_grf, nl_grf, "--graph", "B", "-o", "OUT/new.png"} << 2
            << "compared in Graph #A only";
        QTest::addRow("neither file nor command")
            << QStringList{"OUT/nothing.grf"} << 2 << "no such file or command";
    }
    void bad_input_writes_nothing() {
        QFETCH(QStringList, args);
        QFETCH(int, exit_code);
        QFETCH(QString, message);
        test::QtUniqueFolder out;
        {
            QFile old(out.file_path("old.png"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        for (QString& arg : args)
            arg.replace("OUT", out.path());
        const Run run = run_convdiag(args);
        QCOMPARE(run.exit_code, exit_code);
        // The first line says what went wrong, as the error box would, after the name.
        QVERIFY2(run.err.startsWith("convdiag: "), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(entries(out.path()), QStringList{"old.png"});
        QCOMPARE(contents(out.file_path("old.png")), QByteArray("old"));
    }

    /// A disk that fills while the file is written: the program says so and fails, and
    /// leaves neither a cut-off file under the output's name nor a temporary one.
    void a_full_disk_leaves_no_file_data() {
        QTest::addColumn<QStringList>("args"); // OUT stands for the output file
        for (const char* ending : {"png", "svg", "pdf"})
            QTest::addRow("export %s", ending) << QStringList{"export", stab_grf, "--graph", "B"};
        QTest::addRow("export csv") << QStringList{"export", nl_grf, "--graph", "A"};
        QTest::addRow("report") << QStringList{"report", sample};
    }
    void a_full_disk_leaves_no_file() {
        QFETCH(QStringList, args);
        test::QtUniqueFolder out;
        const QString tag = QTest::currentDataTag();
        const QString path =
            out.file_path(tag == "report" ? "report.pdf" : "graph." + tag.section(' ', 1));
        const Run run = run_convdiag(args + QStringList{"-o", path}, RunAs{.file_size_limit = 300});
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.startsWith("convdiag: An error occurred: Cannot write " + path +
                                    ": the file is larger than the system allows here"),
                 qPrintable(run.err));
        QCOMPARE(entries(out.path()), QStringList{});
    }

    /// Names up to the system's limit are written; past it, or where something other
    /// than a file is, the program fails at once and says why.
    void outputs_the_system_limits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("message");
        const QString letters = QString(121, QChar(0x0159)); // "ř", 242 bytes
        QTest::addRow("250 bytes") << letters + "abcd.png" << 0 << QString();
        QTest::addRow("300 bytes") << letters + QString(54, 'a') + ".png" << 1
                                   << "the file name is too long (300 bytes; the system "
                                      "allows at most 255)";
        QTest::addRow("path past PATH_MAX")
            << (QString(200, 'd') + "/").repeated(25) + "graph.png" << 1 << "the path is too long";
        QTest::addRow("a FIFO") << "fifo.png" << 1 << "a FIFO (named pipe) is there, not a file";
    }
    void outputs_the_system_limits() {
        QFETCH(QString, name);
        QFETCH(int, exit_code);
        QFETCH(QString, message);
        test::QtUniqueFolder out;
        const QString path = out.file_path(name);
        if (name == "fifo.png")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QStringList before = entries(out.path());
        const Run run = run_convdiag({"export", stab_grf, "--graph", "A", "-o", path});
        QCOMPARE(run.exit_code, exit_code);
        if (exit_code == 0) {
            QCOMPARE(QImage(path).size(), QSize(1000, 600));
            QCOMPARE(entries(out.path()), QStringList{name});
        } else {
            QVERIFY2(run.err.startsWith("convdiag: An error occurred: Cannot write " + path),
                     qPrintable(run.err));
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            QCOMPARE(entries(out.path()), before);
        }
    }

    /// SIGTERM or SIGINT at any moment of a report ends the program as the signal asks and
    /// leaves the folder with the complete report or nothing, never the temporary file.
    /// Which moment the signal meets varies from run to run; each must hold.
    void an_interrupted_report_leaves_no_temporary_file() {
        for (const int number : {SIGTERM, SIGINT}) {
            for (const int delay_ms : {0, 10, 40, 100, 200}) {
                test::QtUniqueFolder out;
                const QString pdf = out.file_path("report.pdf");
                QProcess process;
                process.start(QString::fromUtf8(CONVDIAG_EXECUTABLE),
                              {"report", sample, "-o", pdf});
                QVERIFY(process.waitForStarted());
                QTest::qWait(delay_ms);
                // processId() is 0 once the program has ended, and kill(0) would signal
                // this test's own process group.
                const qint64 pid = process.processId();
                if (pid > 0)
                    ::kill(static_cast<pid_t>(pid), number);
                QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(120000));
                const QStringList left = entries(out.path());
                if (process.exitStatus() == QProcess::NormalExit) {
                    QCOMPARE(process.exitCode(), 0); // done before the signal came
                    QCOMPARE(left, QStringList{"report.pdf"});
                } else {
                    QVERIFY2(left.isEmpty() || left == QStringList{"report.pdf"},
                             qPrintable(left.join(", ")));
                }
            }
        }
    }

    void a_folder_that_cannot_be_written_is_left_as_it_was() {
        // Permission bits do not stop root from writing: as root, the folder is given to
        // the user nobody, who then runs the program.
        const bool as_root = geteuid() == 0;
        test::QtUniqueFolder out;
        if (as_root)
            QCOMPARE(::chown(QFile::encodeName(out.path()).constData(), 65534, 65534), 0);
        QVERIFY(QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::ExeOwner));
        const Run run =
            run_convdiag({"export", stab_grf, "--graph", "A", "-o", out.file_path("graph.png")},
                         RunAs{.nobody = as_root});
        QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.contains("Cannot write "), qPrintable(run.err));
        QCOMPARE(entries(out.path()), QStringList{});
    }
};

// Provides main() with an application object, whose event loop qWait() uses. The moc output is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(CommandLineEndToEndTest)
#include "command_line_end_to_end_test.moc"
