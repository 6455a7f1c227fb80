#pragma once

#include "cli/command_line.h"

namespace convdiag {

/// Exit codes of the command line.
inline constexpr int exit_written = 0;
inline constexpr int exit_input_failed = 1;
inline constexpr int exit_usage = 2;

/// Runs a command that writes files or prints (everything but the window), with no
/// window and, unless QT_QPA_PLATFORM names one, no display: export, report, --help,
/// --version. Failures go to standard error as the error box words them. `argc` and
/// `argv` are handed to Qt. Returns the exit code.
[[nodiscard]] int run_command(const CommandLine& line, int argc, char* argv[]);

/// Prints the usage error and the usage text to standard error; returns exit_usage.
[[nodiscard]] int report_usage_error(const UsageError& error);

} // namespace convdiag
