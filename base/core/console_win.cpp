#include "base/core/console.h"

#include "base/core/wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <io.h>

namespace convdiag {
namespace {

/// True when the handle leads somewhere: a GUI program started from a console gets none,
/// one whose output was redirected gets the file or pipe.
bool leads_somewhere(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

UINT console_code_page_before = 0;

void restore_console_code_page() {
    if (console_code_page_before != 0)
        SetConsoleOutputCP(console_code_page_before);
}

} // namespace

std::vector<std::string> program_arguments(int argc, char* argv[]) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(from_wide(wide[i]));
    LocalFree(wide);
    return args;
}

void attach_parent_console() {
    const bool out_given = leads_somewhere(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool err_given = leads_somewhere(GetStdHandle(STD_ERROR_HANDLE));
    if (out_given && err_given)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // The C library set stdout and stderr up at start, when there was nothing to write
    // to; open them again on the console now attached.
    if (!out_given && std::freopen("CONOUT$", "w", stdout) != nullptr)
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!err_given && std::freopen("CONOUT$", "w", stderr) != nullptr)
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    // Everything convdiag prints is UTF-8 ("BEM 015 Stütze"); the console's own code page
    // comes back when the program ends.
    console_code_page_before = GetConsoleOutputCP();
    if (SetConsoleOutputCP(CP_UTF8))
        std::atexit(restore_console_code_page);
    else
        console_code_page_before = 0;
}

bool stderr_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

bool standard_output_closed() {
    // A program built for the GUI subsystem, started without a console and without a
    // redirection, has no standard output to print to.
    return _fileno(stdout) < 0;
}

} // namespace convdiag
