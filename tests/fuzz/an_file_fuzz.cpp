// AN file reading, from the bytes SCIA Engineer left (or was still writing) to the name of
// the analysis folder and the analysis's name inside SCIA Engineer.
//
// Properties, besides no crash, no leak and no undefined behaviour:
// - the buffer-level reader and the file-level one agree: the same lines, or the same
//   error description;
// - the folder name is the 2nd physical line trimmed, never blank, never with a line
//   break or outer white space; it is joined to the project folder as text, unchanged
//   (".." and absolute forms included: the tool only reads);
// - the analysis name exists exactly when there are four non-blank lines, and is the 4th
//   of them trimmed.

#include "base/core/error.h"
#include "base/core/utf16.h"
#include "results/core/an_file.h"
#include "results/core/result_tree.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/temp_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace convdiag;
using namespace convdiag::fuzz;

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void check_trimmed(const std::string& text, const char* what) {
    check(!text.empty(), what, "empty");
    check(!is_space(text.front()) && !is_space(text.back()), what, printable(text));
    check(text.find_first_of("\r\n") == std::string::npos, what, printable(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = in_memory_file(bytes);

    std::optional<std::vector<std::string>> lines;
    std::string error;
    try {
        lines = utf16_lines(bytes, path);
    } catch (const Error& e) {
        error = e.what();
    }
    try {
        const std::vector<std::string> from_file = read_utf16_lines(path);
        check(lines.has_value() && *lines == from_file,
              "file and buffer readers give the same lines", error);
    } catch (const Error& e) {
        check(!lines.has_value() && error == e.what(), "file and buffer readers fail alike",
              error + " / " + e.what());
    }
    if (!lines)
        return 0;

    const std::optional<std::string> folder = an_folder_name(*lines);
    check(folder.has_value() == (lines->size() >= 2 && !is_blank((*lines)[1])),
          "a folder name exactly when the 2nd line is not blank");
    if (folder) {
        check_trimmed(*folder, "folder name is trimmed and not blank");
        check(std::string(trim((*lines)[1])) == *folder, "folder name is the 2nd line");
        const std::string project = project_folder("/T", "1", '/');
        check(join_path(project, *folder, '/') == project + "/" + *folder,
              "folder name is joined as text");
        const std::string project_win = project_folder("C:\\T", "1", '\\');
        check(join_path(project_win, *folder, '\\') == project_win + "\\" + *folder,
              "folder name is joined as text (Windows)");
    }

    std::vector<std::string> non_blank;
    for (const std::string& line : *lines)
        if (!is_blank(line))
            non_blank.emplace_back(trim(line));
    const std::optional<std::string> name = an_analysis_name(*lines);
    check(name.has_value() == (non_blank.size() >= 4),
          "an analysis name exactly with four non-blank lines");
    if (name) {
        check_trimmed(*name, "analysis name is trimmed and not blank");
        check(*name == non_blank[3], "analysis name is the 4th non-blank line");
    }
    return 0;
}
