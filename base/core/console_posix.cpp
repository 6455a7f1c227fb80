/*
 * Queries the POSIX descriptors directly and copies arguments unconverted.
 */
#include "base/core/console.h"

#include <fcntl.h>
#include <unistd.h>

namespace convdiag {

std::vector<std::string> program_arguments(int argc, char* argv[]) {
    // With argc 0, skipping a name would start past the end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void attach_parent_console() {}

bool stderr_is_terminal() {
    return isatty(STDERR_FILENO) != 0;
}

bool standard_output_closed() {
    // Reading the flags writes nothing and fails on a closed descriptor.
    return ::fcntl(STDOUT_FILENO, F_GETFL) == -1;
}

} // namespace convdiag
