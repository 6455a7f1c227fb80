// solver_writer GRF_FILE OPERATIONS
//
// Writes a GRF file as SCIA Engineer may while an analysis runs, so that a reader can be
// tried against it: it holds the file open for writing and lets others only read
// (GENERIC_WRITE, FILE_SHARE_READ), appends a row every 20 to 50 ms, and every 20 to 40
// rows lets go of the file and deletes and recreates it, renames it away and back, or
// opens it again. Each call that touches the file counts as one operation. A call that
// another program's handle refuses is counted, by its error, and tried again after 10 ms.
//
// After deleting the file it waits until the name is gone before creating the file again,
// as a solver must where a file deleted while a reader still has it open stays "delete
// pending" under its name until the reader closes it: Windows before 10 1903, and file
// systems without POSIX delete semantics, refuse a new file under that name meanwhile
// (access denied); Wine lets it be created and then unlinks it when the reader closes.
// Those waits are not refusals: they are counted apart, with the longest, and measure how
// long the readers' handles kept a deleted name. A name still there after 10 s is a
// failure (a reader that never lets go).
//
// When OPERATIONS have been done it writes one last row, closes the file, and prints the
// counts and that row. Exit code: 0 when no call was refused, 1 when one was, 2 for a
// wrong command line or a failure no retry or wait cured.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Counts {
    long operations = 0;
    long appends = 0;
    long recreations = 0;
    long renames = 0;
    long reopenings = 0;
    long sharing_violations = 0;
    long access_denied = 0;
    long other_failures = 0;
    long name_waits = 0;     ///< deletions whose name was still there after DeleteFileW
    double name_wait_ms = 0; ///< all those waits together
    double longest_name_wait_ms = 0;
};

Counts counts;
unsigned long long random_state = 88172645463325252ull;

unsigned random_below(unsigned limit) {
    random_state ^= random_state << 13;
    random_state ^= random_state >> 7;
    random_state ^= random_state << 17;
    return static_cast<unsigned>(random_state % limit);
}

std::string utf8(const std::wstring& wide) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? bytes - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

/// Runs one call on the file until it works; a refusal is counted by its error. Gives up
/// (exit 2) after 1,000 refusals in a row.
template <class Call> void attempt(const char* what, Call call) {
    for (int tries = 0;; ++tries) {
        ++counts.operations;
        if (call())
            return;
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION)
            ++counts.sharing_violations;
        else if (code == ERROR_ACCESS_DENIED)
            ++counts.access_denied;
        else
            ++counts.other_failures;
        std::printf("refused: %s, error %lu, after %ld operations\n", what, code,
                    counts.operations);
        std::fflush(stdout);
        if (tries >= 1000) {
            std::printf("giving up: %s\n", what);
            std::exit(2);
        }
        Sleep(10);
    }
}

HANDLE file = INVALID_HANDLE_VALUE;
std::wstring path;
long iteration = 100000; // six digits, found again in a drawn figure's labels
int rows_in_file = 0;

void open_file(DWORD disposition, const char* what) {
    attempt(what, [&] {
        file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
}

void write(const std::string& bytes) {
    attempt("append", [&] {
        SetFilePointer(file, 0, nullptr, FILE_END);
        DWORD written = 0;
        return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    });
}

void create_file() {
    open_file(CREATE_ALWAYS, "create");
    write("PAR;PERCENT_FORCE;VALUE;NODE;ITER;STEP;ID;NNC;INCR\r\n");
    rows_in_file = 0;
}

std::string append_row() {
    ++iteration;
    ++rows_in_file;
    // Each row its own load level, so Graph #A labels every row with its ITER.
    char row[160];
    std::snprintf(row, sizeof row, "u;%d;%.6f;N%ld;%ld;%d;%d;1000001;%d\r\n", rows_in_file,
                  0.001 * rows_in_file + 0.0001 * random_below(10), iteration, iteration,
                  rows_in_file, rows_in_file, rows_in_file);
    write(row);
    ++counts.appends;
    return row;
}

void close_file() {
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
}

double milliseconds_since(const LARGE_INTEGER& start) {
    LARGE_INTEGER now{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

/// Deletes the file and waits until its name is gone. The name is looked up in the folder
/// (GetFileAttributesW opens no handle on the file, so the wait holds nothing itself); a
/// pending name answers with the attributes (Wine) or access denied (Windows).
void delete_file() {
    attempt("delete", [&] { return DeleteFileW(path.c_str()) != 0; });
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    bool waited = false;
    for (;;) {
        const DWORD code = GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES
                               ? GetLastError()
                               : ERROR_SUCCESS;
        if (code == ERROR_FILE_NOT_FOUND)
            break;
        if (code != ERROR_SUCCESS && code != ERROR_ACCESS_DENIED) {
            std::printf("giving up: the deleted name answers error %lu\n", code);
            std::exit(2);
        }
        waited = true;
        if (milliseconds_since(start) > 10000) {
            std::printf("giving up: the deleted name is still there after 10 s\n");
            std::exit(2);
        }
        Sleep(1);
    }
    if (!waited)
        return;
    const double ms = milliseconds_since(start);
    ++counts.name_waits;
    counts.name_wait_ms += ms;
    if (ms > counts.longest_name_wait_ms)
        counts.longest_name_wait_ms = ms;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 3) {
        std::fprintf(stderr, "usage: solver_writer GRF_FILE OPERATIONS\n");
        return 2;
    }
    path = argv[1];
    const long wanted = std::wcstol(argv[2], nullptr, 10);
    const std::wstring away = path + L".away";

    create_file();
    int until_cycle = 20 + static_cast<int>(random_below(21));
    while (counts.operations < wanted) {
        Sleep(20 + random_below(31));
        append_row();
        if (--until_cycle > 0)
            continue;
        until_cycle = 20 + static_cast<int>(random_below(21));
        close_file();
        switch (random_below(3)) {
        case 0:
            delete_file();
            create_file();
            ++counts.recreations;
            break;
        case 1:
            attempt("rename away", [&] {
                return MoveFileExW(path.c_str(), away.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
            });
            Sleep(20 + random_below(31));
            attempt("rename back", [&] {
                return MoveFileExW(away.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
            });
            open_file(OPEN_EXISTING, "reopen");
            ++counts.renames;
            break;
        default:
            open_file(OPEN_EXISTING, "reopen");
            ++counts.reopenings;
            break;
        }
    }
    std::string last = append_row();
    close_file();
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r'))
        last.pop_back();
    std::printf("file: %s\n", utf8(path).c_str());
    std::printf("operations: %ld (appends %ld, delete and recreate %ld, rename away and back "
                "%ld, close and reopen %ld)\n",
                counts.operations, counts.appends, counts.recreations, counts.renames,
                counts.reopenings);
    std::printf("sharing violations: %ld\naccess denied: %ld\nother failures: %ld\n",
                counts.sharing_violations, counts.access_denied, counts.other_failures);
    std::printf("waits for a deleted name to go: %ld of %ld deletions, %.1f ms in all, "
                "longest %.1f ms\n",
                counts.name_waits, counts.recreations, counts.name_wait_ms,
                counts.longest_name_wait_ms);
    std::printf("rows in the file: %d\nlast row: %s\nlast iteration: %ld\n", rows_in_file,
                last.c_str(), iteration);
    const long refused = counts.sharing_violations + counts.access_denied + counts.other_failures;
    return refused == 0 ? 0 : 1;
}
