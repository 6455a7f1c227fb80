#pragma once

#include <string>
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

} // namespace convdiag
