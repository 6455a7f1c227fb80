/*
 * Turns the arguments after the program's name into a CommandLine, or throws UsageError at the
 * first rule they break. parse_command_line chooses the command from the first argument and hands
 * the rest to parse_export or parse_report. Each of these passes its table of known options to
 * split_arguments, gets back a map of values and the positional arguments, and checks them in a
 * fixed order, so that order decides which of several mistakes is reported. No state is kept
 * between calls, and whether a file exists is asked through the caller's is_file.
 */
#include "cli/command_line.h"

#include "base/core/utf16.h"
#include "cli/texts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>

namespace convdiag {
namespace {

/// The largest --dpi: 6000 by 3600 pixels already take 86 MB while they are drawn.
constexpr double max_dpi = 600;
// Both bounds are themselves accepted. For the 10 by 6 in figure, 10 gives 100 by 60 pixels.
constexpr double min_dpi = 10;

// Changes ASCII letters only, so the bytes of other UTF-8 characters pass through untouched and
// the locale plays no part.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string in_quotes(std::string_view text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

/// An option a command takes; every one takes a value.
struct OptionName {
    // Also the key the value is stored under, whichever spelling the user typed.
    std::string_view name;       ///< "--graph"
    std::string_view short_name; ///< "-o", or empty
};

/// Options as given (by long name) and the positional arguments, in order.
struct ParsedArgs {
    // std::less<> lets find() take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> positional;
    // The commands look at this before they ask for required files or options, so "export --help"
    // needs no file.
    bool help = false;
};

/// Splits a command's arguments into options and positional arguments. Every option of
/// `known` takes a value; --help and -h ask for the help whatever else is given.
ParsedArgs split_arguments(std::span<const std::string> args, std::span<const OptionName> known) {
    ParsedArgs parsed;
    // Once "--" was seen, even an argument such as "--graph" is positional, which lets a file name
    // begin with a dash.
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" are shorter than two characters and count as
        // positional.
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        // --version means convdiag's own version and nothing else: after a command it is
        // refused, never taken for the SCIA Engineer version the report once read from it.
        if (arg == "--version" || arg.starts_with("--version="))
            throw UsageError(std::string(texts::cli_version_alone));
        // A view into the caller's argument, not a copy; it stays valid when i moves on to the
        // value below.
        std::string_view name = arg;
        std::optional<std::string> value;
        if (arg.starts_with("--")) {
            // Only the first "=" splits: "--name=a=b" gives the value "a=b". "--name=" gives an
            // empty value that still counts as given, so the next argument is not taken. Short
            // names are not split, so "-o=x.png" is looked up whole and refused as unknown.
            if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
                name = std::string_view(arg).substr(0, eq);
                value = arg.substr(eq + 1);
            }
        }
        const auto option = std::find_if(known.begin(), known.end(), [&](const OptionName& s) {
            return s.name == name || (!s.short_name.empty() && s.short_name == name);
        });
        if (option == known.end())
            throw UsageError(std::string(texts::cli_unknown_option) + in_quotes(name));
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError(std::string(texts::cli_option) + in_quotes(name) +
                                 std::string(texts::cli_option_needs_value));
            // The next argument is the value whatever it looks like: "--name -x" sets the name
            // "-x". Moving i forward keeps it from being read again as an argument of its own.
            value = args[++i];
        }
        // Keyed by the long name, so "-o a.png --output b.png" is caught as the same option given
        // twice.
        const std::string key(option->name);
        if (parsed.options.contains(key))
            throw UsageError(std::string(texts::cli_option) + in_quotes(option->name) +
                             std::string(texts::cli_option_twice));
        parsed.options.emplace(key, std::move(*value));
    }
    return parsed;
}

// Copies the value out; the entry stays in the map. No value means the option was not given, while
// an empty string means it was given empty, and callers treat the two differently.
std::optional<std::string> take(ParsedArgs& parsed, std::string_view name) {
    const auto it = parsed.options.find(name);
    if (it == parsed.options.end())
        return std::nullopt;
    return it->second;
}

// Shared by both commands. The comparison is exact, so "U" or "Phi" is refused.
std::string entity_option(const ParsedArgs& parsed) {
    const auto it = parsed.options.find("--entity");
    if (it == parsed.options.end())
        return "u";
    if (it->second != "u" && it->second != "phi")
        throw UsageError(std::string(texts::cli_entity_values) + in_quotes(it->second));
    return it->second;
}

/// --labels on|off, on when not given.
bool labels_option(const ParsedArgs& parsed) {
    const auto it = parsed.options.find("--labels");
    if (it == parsed.options.end() || it->second == "on")
        return true;
    if (it->second == "off")
        return false;
    throw UsageError(std::string(texts::cli_labels_values) + in_quotes(it->second));
}

/// The project order as the project entry would hold it: digits only, since it becomes
/// part of a folder name ("$00" + order + "$064.EP_Model_1").
std::optional<std::string> project_option(const ParsedArgs& parsed) {
    const auto it = parsed.options.find("--project");
    if (it == parsed.options.end())
        return std::nullopt;
    const std::string& value = it->second;
    // The empty value needs its own test, since all_of holds for an empty range. A sign or a space
    // fails the digit test, and leading zeros are kept as typed.
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw UsageError(std::string(texts::cli_project_values) + in_quotes(value));
    return value;
}

// The checks on other options depend on the graph and the output format, so these two are settled
// before the rules that use them.
ExportCommand parse_export(std::span<const std::string> args, CommandLine& line) {
    static constexpr std::array<OptionName, 7> known{{{"--graph", ""},
                                                      {"--entity", ""},
                                                      {"--name", ""},
                                                      {"--project", ""},
                                                      {"--dpi", ""},
                                                      {"--labels", ""},
                                                      {"--output", "-o"}}};
    ParsedArgs parsed = split_arguments(args, known);
    ExportCommand command;
    if (parsed.help) {
        // Replaces the kind parse_command_line set before the call; run_command then prints the
        // help and never looks at the command returned here.
        line.kind = CommandLine::Kind::help;
        return command;
    }
    if (parsed.positional.empty())
        throw UsageError(std::string(texts::cli_export_needs_file));
    command.grf_path = parsed.positional.front();
    // The list includes the first file too. It stays empty for a single file, and both the checks
    // below and run_export tell a comparison by that.
    if (parsed.positional.size() > 1)
        command.compared_paths = parsed.positional;

    const std::optional<std::string> graph = take(parsed, "--graph");
    if (!graph)
        throw UsageError(std::string(texts::cli_export_needs_graph));
    if (*graph == "A" || *graph == "a")
        command.graph = GraphKind::force;
    else if (*graph == "B" || *graph == "b")
        command.graph = GraphKind::step;
    else
        throw UsageError(std::string(texts::cli_graph_values) + in_quotes(*graph));
    // Comes after the letter is read, so an unknown letter is reported as such and not as a
    // comparison problem.
    if (!command.compared_paths.empty() && command.graph != GraphKind::force)
        throw UsageError(std::string(texts::cli_compare_graph_a) + in_quotes(*graph));

    command.entity = entity_option(parsed);
    command.name = take(parsed, "--name");
    // In a comparison each curve takes its name from its own file, so one name for the whole has
    // no place.
    if (!command.compared_paths.empty() && command.name)
        throw UsageError(std::string(texts::cli_compare_no_name));
    command.project = project_option(parsed);

    const std::optional<std::string> output = take(parsed, "--output");
    if (!output || output->empty())
        throw UsageError(std::string(texts::cli_export_needs_output));
    command.output = *output;
    // The output's ending alone decides the format; there is no separate option for it.
    const std::optional<FigureFormat> format = figure_format_of(command.output);
    if (!format)
        throw UsageError(std::string(texts::cli_export_formats) + in_quotes(command.output));
    command.format = *format;

    if (const std::optional<std::string> dpi = take(parsed, "--dpi")) {
        // Refused rather than ignored, even when the value given equals the default.
        if (command.format != FigureFormat::png)
            throw UsageError(std::string(texts::cli_dpi_png_only));
        double value = 0;
        const char* end = dpi->data() + dpi->size();
        // from_chars ignores the locale, so the decimal sign is a point. It stops at the first
        // character that does not fit: "150dpi" reads 150 and leaves ptr at the "d", which the
        // test against end refuses.
        const auto [ptr, ec] = std::from_chars(dpi->data(), end, value);
        // from_chars also accepts "nan" and "inf". NaN compares false with both bounds and would
        // slip through without isfinite.
        if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < min_dpi ||
            value > max_dpi)
            throw UsageError(std::string(texts::cli_dpi_values) + in_quotes(*dpi));
        command.dpi = value;
    }
    command.labels = labels_option(parsed);
    // run_export writes the CSV straight from the figure, before labels are switched on or off, so
    // "off" could have no effect there. An explicit "on" is accepted.
    if (!command.labels && command.format == FigureFormat::csv)
        throw UsageError(std::string(texts::cli_labels_not_csv));
    return command;
}

// On success exactly one of base_path and scia_version is set. base_path_of relies on this:
// without a path it reads the version unchecked.
ReportCommand parse_report(std::span<const std::string> args, CommandLine& line) {
    static constexpr std::array<OptionName, 7> known{{{"--scia-version", ""},
                                                      {"--project", ""},
                                                      {"--type", ""},
                                                      {"--entity", ""},
                                                      {"--labels", ""},
                                                      {"--format", ""},
                                                      {"--output", "-o"}}};
    ParsedArgs parsed = split_arguments(args, known);
    ReportCommand command;
    if (parsed.help) {
        line.kind = CommandLine::Kind::help;
        return command;
    }
    command.scia_version = take(parsed, "--scia-version");
    if (parsed.positional.size() > 1)
        throw UsageError(std::string(texts::cli_report_one_path) + in_quotes(parsed.positional[1]));
    if (!parsed.positional.empty()) {
        if (command.scia_version)
            throw UsageError(std::string(texts::cli_report_path_or_version));
        command.base_path = parsed.positional.front();
    } else if (!command.scia_version) {
        throw UsageError(std::string(texts::cli_report_needs_path));
    }
    // "--scia-version=" counts as given, so it passes the checks above and has to be caught here.
    if (command.scia_version && command.scia_version->empty())
        throw UsageError(std::string(texts::cli_scia_version_needs_value));

    command.project = project_option(parsed).value_or("1");
    command.entity = entity_option(parsed);
    command.labels = labels_option(parsed);

    const std::string type = take(parsed, "--type").value_or("all");
    // Only "all" is matched here in any letter case; other values go on as typed.
    if (lower(type) == "all") {
        command.types = {AnalysisType::nonlinear_stability_initial_state,
                         AnalysisType::nonlinear_analysis, AnalysisType::initial_imperfection};
    } else if (const std::optional<AnalysisType> one = analysis_type_from_option(type)) {
        command.types.push_back(*one);
    } else {
        throw UsageError(std::string(texts::cli_type_values) + in_quotes(type));
    }

    const std::string format = take(parsed, "--format").value_or("pdf");
    if (format == "pdf")
        command.format = ReportFormat::pdf;
    else if (format == "text")
        command.format = ReportFormat::text;
    else
        throw UsageError(std::string(texts::cli_format_values) + in_quotes(format));

    const std::optional<std::string> output = take(parsed, "--output");
    // The table goes to standard output, so an output is refused here even when empty, while the
    // PDF format below requires one.
    if (command.format == ReportFormat::text) {
        if (output)
            throw UsageError(std::string(texts::cli_text_has_no_output));
    } else {
        if (!output || output->empty())
            throw UsageError(std::string(texts::cli_report_needs_output));
        // An ending that is not recognised gives no format, which also differs from pdf, so one
        // test refuses both cases.
        if (figure_format_of(*output) != FigureFormat::pdf)
            throw UsageError(std::string(texts::cli_report_is_pdf) + in_quotes(*output));
        command.output = *output;
    }
    return command;
}

} // namespace

// Command words are tested before is_file, so "report" is the command even if a file of that name
// exists; "./report" would reach the file test.
CommandLine parse_command_line(std::span<const std::string> args, const FileCheck& is_file) {
    CommandLine line;
    if (args.empty())
        return line;
    const std::string& first = args.front();
    const std::span<const std::string> rest = args.subspan(1);
    if (first == "export") {
        line.kind = CommandLine::Kind::exporting;
        // The kind is set before this call because parse_export may change it to help; setting it
        // afterwards would lose that.
        line.exporting = parse_export(rest, line);
    } else if (first == "report") {
        line.kind = CommandLine::Kind::report;
        line.report = parse_report(rest, line);
    } else if (first == "--help" || first == "-h") {
        line.kind = CommandLine::Kind::help;
    } else if (first == "--version") {
        if (!rest.empty())
            throw UsageError(std::string(texts::cli_version_takes_nothing));
        line.kind = CommandLine::Kind::version;
    } else if (args.size() == 1 && is_file(first)) {
        // The kind stays window, its default. This test precedes the one for a leading dash, so a
        // single existing file named "-a.grf" opens.
        line.open_path = first;
    } else if (first.starts_with("-")) {
        throw UsageError(std::string(texts::cli_unknown_option) + in_quotes(first));
    } else if (args.size() == 1) {
        // A single word may have been meant as a file or as a command, so the message covers both;
        // with more arguments only a command makes sense.
        throw UsageError(std::string(texts::cli_no_such_file_or_command) + in_quotes(first));
    } else {
        throw UsageError(std::string(texts::cli_unknown_command) + in_quotes(first) +
                         std::string(texts::cli_unknown_command_after));
    }
    return line;
}

std::string usage_text() {
    return std::string(texts::cli_usage);
}

// The pieces are joined with nothing between them, so spaces and line breaks must be part of the
// texts themselves.
std::string help_text(std::string_view version) {
    std::string text(texts::cli_program_name);
    text += version;
    text += texts::cli_tagline;
    text += usage_text();
    text += texts::cli_help;
    return text;
}

} // namespace convdiag
