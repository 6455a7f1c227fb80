/*
 * Feeds argument lists to parse_command_line and checks either the CommandLine it returns or the
 * text of the UsageError it throws. The table of Case rows holds the arguments with one of two
 * expectations, and the single parameterised test body picks its path by whether the row's check
 * callback is set. Whether a path is an existing file is answered by a predicate passed to the
 * parser, so the rows need no files on disk. A separate test looks for option and type names in
 * the help text.
 */
#include "cli/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace convdiag {
namespace {

using Kind = CommandLine::Kind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// Only this path counts as an existing file.
const std::string existing = "/data/$001$064.GRF4000001";

struct Case {
    // Becomes the last part of the test's name, so GoogleTest needs it non-empty, unique in the
    // table and made of letters, digits and underscores only.
    const char* name;
    std::vector<std::string> args;
    /// Checks the result; unset when a usage error is expected.
    std::function<void(const CommandLine&)> check;
    /// A part of the usage error's description.
    const char* error = "";
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in Case's
// namespace. Without it a failing parameter would be printed as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own: it only binds the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P must share.
class ParseCommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCommandLine, Case) {
    const Case& c = GetParam();
    // The comparison is exact, so "in.grf" in the export rows is not an existing file here. Those
    // rows still parse, which shows that parsing an export does not demand that its input exists.
    const auto is_file = [](const std::string& path) { return path == existing; };
    // A row that passes nullptr gets an empty std::function, which tests as false and leads to the
    // error path below. If a row with a check makes the parser throw, the exception leaves the
    // body and GoogleTest reports the test as failed.
    if (c.check) {
        c.check(parse_command_line(c.args, is_file));
        return;
    }
    // Only UsageError is caught: another exception type fails the test, even if its text would
    // match.
    try {
        (void)parse_command_line(c.args, is_file);
        // Reached only when the parser returned normally. FAIL records the failure and returns
        // from the test body, so a row that wrongly parses cannot pass unnoticed.
        FAIL() << "no usage error";
    } catch (const UsageError& e) {
        // Matching a part leaves the rest of the message free to change. An empty error text would
        // match every message, so a row without a check must give one.
        EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
}

// Objects at namespace scope in one file are initialised in the order of their definitions. The
// rows copy `existing`, so this table has to stay below it.
const std::vector<Case> cases{
    // The window, as without a command line, and as "Open with" starts it.
    {"no_arguments",
     {},
     [](const CommandLine& l) {
         EXPECT_EQ(l.kind, Kind::window);
         // An empty path stands for a window with nothing to open; the next row differs only in
         // filling it.
         EXPECT_EQ(l.open_path, "");
     }},
    {"existing_file_opens_window",
     {existing},
     [](const CommandLine& l) {
         EXPECT_EQ(l.kind, Kind::window);
         EXPECT_EQ(l.open_path, existing);
     }},
    {"missing_file",
     {"/data/nothing.grf"},
     nullptr,
     "no such file or command: '/data/nothing.grf'"},
    {"file_with_more_arguments", {existing, "x"}, nullptr, "unknown command"},
    {"unknown_top_option", {"--frobnicate"}, nullptr, "unknown option '--frobnicate'"},
    {"help", {"--help"}, [](const CommandLine& l) { EXPECT_EQ(l.kind, Kind::help); }},
    {"short_help", {"-h"}, [](const CommandLine& l) { EXPECT_EQ(l.kind, Kind::help); }},
    {"version", {"--version"}, [](const CommandLine& l) { EXPECT_EQ(l.kind, Kind::version); }},
    {"version_with_more", {"--version", "26.0"}, nullptr, "--version takes nothing"},

    // export
    {"export_all_options",
     {"export", "in.grf", "--graph", "B", "--entity", "phi", "--name", "BEM 012", "--project", "2",
      "--dpi", "200", "-o", "out.png"},
     [](const CommandLine& l) {
         // ASSERT_EQ returns from this lambda only, which suffices because the test body returns
         // right after calling it. It also needs the lambda to return void.
         ASSERT_EQ(l.kind, Kind::exporting);
         const ExportCommand& e = l.exporting;
         EXPECT_EQ(e.grf_path, "in.grf");
         EXPECT_EQ(e.graph, GraphKind::step);
         EXPECT_EQ(e.entity, "phi");
         EXPECT_EQ(e.name, "BEM 012");
         // The project order stays text although only a number is accepted: "1a" is refused in a
         // later row.
         EXPECT_EQ(e.project, "2");
         EXPECT_EQ(e.dpi, 200);
         EXPECT_EQ(e.output, "out.png");
         EXPECT_EQ(e.format, FigureFormat::png);
     }},
    {"export_defaults_and_equals_form",
     {"export", "--graph=a", "in.grf", "--output=Out.SVG"},
     [](const CommandLine& l) {
         // The graph letter is accepted in lower case, a value may be joined to its option with
         // "=", and options may stand before the file.
         const ExportCommand& e = l.exporting;
         EXPECT_EQ(e.graph, GraphKind::force);
         EXPECT_EQ(e.entity, "u");
         // Unset means that the option was not given, which is different from an empty name, as
         // the next row shows.
         EXPECT_FALSE(e.name);
         EXPECT_FALSE(e.project);
         EXPECT_EQ(e.dpi, 100);
         // The ending is matched without regard to case: "Out.SVG" gives svg.
         EXPECT_EQ(e.format, FigureFormat::svg);
     }},
    {"export_empty_name_is_a_name",
     {"export", "in.grf", "--graph", "A", "--name=", "-o", "o.csv"},
     [](const CommandLine& l) {
         // An unset optional never equals a value, so this one comparison proves both that the
         // name was given and that it is empty.
         EXPECT_EQ(l.exporting.name, "");
         EXPECT_EQ(l.exporting.format, FigureFormat::csv);
     }},
    {"export_dash_dash_ends_options",
     {"export", "--graph", "A", "-o", "o.pdf", "--", "-odd.grf"},
     [](const CommandLine& l) {
         // After "--" a leading dash no longer marks an option, so "-odd.grf" is taken as the
         // input file.
         EXPECT_EQ(l.exporting.grf_path, "-odd.grf");
         EXPECT_EQ(l.exporting.format, FigureFormat::pdf);
     }},
    {"export_help",
     {"export", "--graph", "Q", "-h"},
     [](const CommandLine& l) { EXPECT_EQ(l.kind, Kind::help); }},
    {"export_without_file",
     {"export", "--graph", "A", "-o", "o.png"},
     nullptr,
     "needs the GRF file"},
    // Several files are a comparison of their Graph #A, in the order given.
    {"export_two_files",
     {"export", "a.grf", "b.grf", "--graph", "A", "-o", "o.png"},
     [](const CommandLine& l) {
         EXPECT_EQ(l.kind, Kind::exporting);
         // The first file appears twice: in grf_path, as for a single file, and again at the head
         // of compared_paths. With one file compared_paths stays empty, so its being non-empty is
         // what marks a comparison.
         EXPECT_EQ(l.exporting.grf_path, "a.grf");
         EXPECT_EQ(l.exporting.compared_paths, (std::vector<std::string>{"a.grf", "b.grf"}));
     }},
    {"export_one_file_is_no_comparison",
     {"export", "a.grf", "--graph", "A", "-o", "o.png"},
     [](const CommandLine& l) { EXPECT_TRUE(l.exporting.compared_paths.empty()); }},
    {"export_comparison_of_graph_b",
     {"export", "a.grf", "b.grf", "c.grf", "--graph", "B", "-o", "o.csv"},
     nullptr,
     "compared in Graph #A only: --graph A, not 'B'"},
    {"export_comparison_with_name",
     {"export", "a.grf", "b.grf", "--graph", "A", "--name", "X", "-o", "o.png"},
     nullptr,
     "--name names one analysis"},
    {"export_without_graph",
     {"export", "in.grf", "-o", "o.png"},
     nullptr,
     "--graph A or --graph B"},
    {"export_bad_graph",
     {"export", "in.grf", "--graph", "C", "-o", "o.png"},
     nullptr,
     "--graph takes A or B, not 'C'"},
    {"export_bad_entity",
     {"export", "in.grf", "--graph", "A", "--entity", "fi", "-o", "o.png"},
     nullptr,
     "--entity takes u or phi, not 'fi'"},
    {"export_unknown_option",
     {"export", "in.grf", "--graph", "A", "--colour", "red", "-o", "o.png"},
     nullptr,
     "unknown option '--colour'"},
    {"export_option_twice",
     {"export", "in.grf", "--graph", "A", "--graph", "B", "-o", "o.png"},
     nullptr,
     "'--graph' is given twice"},
    {"export_value_missing",
     {"export", "in.grf", "--graph", "A", "-o"},
     nullptr,
     "option '-o' needs a value"},
    {"export_without_output",
     {"export", "in.grf", "--graph", "A"},
     nullptr,
     "needs the output file"},
    {"export_unknown_format",
     {"export", "in.grf", "--graph", "A", "-o", "out.jpg"},
     nullptr,
     "not 'out.jpg'"},
    {"export_no_ending",
     {"export", "in.grf", "--graph", "A", "-o", "dir.x/out"},
     nullptr,
     "the output's ending picks the format"},
    {"export_dpi_too_small",
     {"export", "in.grf", "--graph", "A", "--dpi", "5", "-o", "o.png"},
     nullptr,
     "--dpi takes a number from 10 to 600, not '5'"},
    {"export_dpi_not_a_number",
     {"export", "in.grf", "--graph", "A", "--dpi", "200dpi", "-o", "o.png"},
     nullptr,
     "'200dpi'"},
    {"export_dpi_for_pdf",
     {"export", "in.grf", "--graph", "A", "--dpi", "200", "-o", "o.pdf"},
     nullptr,
     "PNG file only"},
    {"export_labels_off",
     {"export", "in.grf", "--graph", "B", "--labels", "off", "-o", "o.svg"},
     [](const CommandLine& l) { EXPECT_FALSE(l.exporting.labels); }},
    {"export_labels_on_by_default",
     {"export", "in.grf", "--graph", "B", "-o", "o.svg"},
     [](const CommandLine& l) { EXPECT_TRUE(l.exporting.labels); }},
    {"export_labels_bad_value",
     {"export", "in.grf", "--graph", "A", "--labels=no", "-o", "o.png"},
     nullptr,
     "--labels takes on or off, not 'no'"},
    {"export_labels_off_for_csv",
     {"export", "in.grf", "--graph", "A", "--labels", "off", "-o", "o.csv"},
     nullptr,
     "the CSV keeps its label column"},
    {"report_labels_off",
     {"report", "T", "--labels", "off", "-o", "r.pdf"},
     [](const CommandLine& l) { EXPECT_FALSE(l.report.labels); }},
    {"export_project_not_a_number",
     {"export", "in.grf", "--graph", "A", "--project", "1a", "-o", "o.png"},
     nullptr,
     "--project takes the project order"},

    // report
    {"report_defaults",
     {"report", "C:\\TEMP", "-o", "r.pdf"},
     [](const CommandLine& l) {
         ASSERT_EQ(l.kind, Kind::report);
         const ReportCommand& r = l.report;
         // The predicate does not know this path either, so the base folder is accepted without
         // having to be an existing file.
         EXPECT_EQ(r.base_path, "C:\\TEMP");
         EXPECT_FALSE(r.scia_version);
         // A report falls back to project "1", whereas an export leaves its project unset.
         EXPECT_EQ(r.project, "1");
         // ElementsAre checks the order too: without --type all three types are taken, in this
         // sequence.
         EXPECT_THAT(r.types, ElementsAre(AnalysisType::nonlinear_stability_initial_state,
                                          AnalysisType::nonlinear_analysis,
                                          AnalysisType::initial_imperfection));
         EXPECT_EQ(r.entity, "u");
         EXPECT_EQ(r.format, ReportFormat::pdf);
         EXPECT_EQ(r.output, "r.pdf");
     }},
    {"report_from_registry_one_type",
     {"report", "--scia-version", "26.0", "--project", "3", "--type", "Imperfection", "-o",
      "R.PDF"},
     [](const CommandLine& l) {
         const ReportCommand& r = l.report;
         // The base path and the SCIA Engineer version are alternatives: a report needs one of
         // them, and giving both is refused in a row below.
         EXPECT_FALSE(r.base_path);
         EXPECT_EQ(r.scia_version, "26.0");
         EXPECT_EQ(r.project, "3");
         // "Imperfection" is accepted with its capital letter, and naming one type replaces the
         // default three.
         EXPECT_THAT(r.types, ElementsAre(AnalysisType::initial_imperfection));
     }},
    {"report_type_as_the_dropdown_shows_it",
     {"report", "T", "--type", "Nonlinear analysis", "--format", "text"},
     [](const CommandLine& l) {
         EXPECT_THAT(l.report.types, ElementsAre(AnalysisType::nonlinear_analysis));
         EXPECT_EQ(l.report.format, ReportFormat::text);
         // The text format takes no output file, so the path stays empty without an error; a text
         // report with -o is refused.
         EXPECT_EQ(l.report.output, "");
     }},
    {"report_without_base", {"report", "-o", "r.pdf"}, nullptr, "needs the base TEMP path"},
    {"report_base_and_version",
     {"report", "T", "--scia-version", "26.0", "-o", "r.pdf"},
     nullptr,
     "not both"},
    // --version is convdiag's own, never the SCIA Engineer version.
    {"report_old_version_option",
     {"report", "--version", "26.0", "-o", "r.pdf"},
     nullptr,
     "the SCIA Engineer version is --scia-version V"},
    {"report_version_without_value",
     {"report", "T", "-o", "r.pdf", "--version"},
     nullptr,
     "--version stands alone"},
    {"export_version", {"export", "g.grf", "--version=1"}, nullptr, "--version stands alone"},
    {"report_empty_scia_version",
     {"report", "--scia-version=", "-o", "r.pdf"},
     nullptr,
     "--scia-version needs the SCIA Engineer version"},
    {"report_bad_type",
     {"report", "T", "--type", "linear", "-o", "r.pdf"},
     nullptr,
     "--type takes stability, nonlinear, imperfection or all, not 'linear'"},
    {"report_bad_format",
     {"report", "T", "--format", "html"},
     nullptr,
     "--format takes pdf or text"},
    {"report_text_with_output",
     {"report", "T", "--format", "text", "-o", "r.pdf"},
     nullptr,
     "leave out -o"},
    {"report_not_pdf", {"report", "T", "-o", "r.png"}, nullptr, "the report is a PDF file"},
    {"report_without_output", {"report", "T"}, nullptr, "-o REPORT.pdf"},
    {"unknown_command", {"draw", "in.grf"}, nullptr, "unknown command 'draw'"},
};

// Each row becomes a test of its own, such as Cases/ParseCommandLine.Case/short_help. Without the
// naming lambda the rows would be numbered, and inserting one would rename those after it.
INSTANTIATE_TEST_SUITE_P(Cases, ParseCommandLine, ::testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CommandLineHelp, NamesEveryOptionAndTheTypeNames) {
    // The version is passed in, so finding "convdiag 7.3" below proves that the help prints its
    // argument and not a fixed text.
    const std::string help = help_text("7.3");
    // EXPECT_THAT lets the loop go on after a miss, so one run lists each word that the help
    // lacks.
    for (const char* word : {"--graph", "--entity", "--name", "--project", "--dpi", "--labels",
                             "--output", "--scia-version", "--type", "--format", "stability",
                             "nonlinear", "imperfection", "Exit codes", "convdiag 7.3"})
        EXPECT_THAT(help, HasSubstr(word));
}

} // namespace
} // namespace convdiag
