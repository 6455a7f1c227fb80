#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// Returns the program's arguments after its name, as UTF-8. On Windows they come from
/// the wide command line, since argv holds them in the ANSI code page, which cannot hold
/// every file name.
std::vector<std::string> program_arguments(int argc, char* argv[]);

/// Lets a program built for the Windows GUI subsystem print where it was started from:
/// attaches to the console of the program that started it, and sends standard output
/// and standard error there unless they were redirected. The console shows UTF-8 until
/// the program ends. Does nothing on other systems, or when there is no such console.
void attach_parent_console();

/// True when standard error goes to a terminal (a console on Windows), not to a file or
/// a pipe.
bool stderr_is_terminal();

/// Standard output as the commands print to it: the text they print is their output, so
/// a write that fails must fail the command as a file that cannot be written does. Each
/// returns why it failed ("the disk is full", "standard output is closed", ...), or
/// nothing.
///
/// standard_output_problem looks before anything is printed or opened: a closed standard
/// output would otherwise take the number of the next file the program opens.
[[nodiscard]] std::optional<std::string> standard_output_problem();
/// True when standard output leads nowhere (its descriptor is closed); the system's part
/// of standard_output_problem.
[[nodiscard]] bool standard_output_closed();
/// Writes `text` and flushes it.
[[nodiscard]] std::optional<std::string> print_output(std::string_view text);
/// Flushes and closes standard output, after the last text; nothing is printed after it.
[[nodiscard]] std::optional<std::string> close_output();

} // namespace convdiag
