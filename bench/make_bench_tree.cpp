// Writes the inputs of the whole-program measurements (bench/command_line_bench.sh):
//   make_bench_tree grf FILE ROWS_PER_ENTITY [varied]
//   make_bench_tree tree BASE ANALYSES ROWS_PER_ENTITY [varied]
// "varied" draws the node of each u row at random from 1 to 5,000 (Nodes::varied).
// The tree is a TEMP folder with one project whose analyses cycle through the three
// types, each with its AN file, its folder, LOG file and GRF file, and the sm_log file.

#include "bench/grf_generator.h"
#include "tests/support/utf16_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
    // A bare file name lies in the current folder, which exists.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: make_bench_tree grf FILE ROWS [varied] | tree BASE ANALYSES ROWS [varied]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if ((argc == 4 || (argc == 5 && std::string(argv[4]) == "varied")) &&
        std::string(argv[1]) == "grf") {
        using convdiag::bench::Nodes;
        write(argv[2], convdiag::bench::make_grf(std::strtoull(argv[3], nullptr, 10),
                                                 argc == 5 ? Nodes::varied : Nodes::one));
        return 0;
    }
    const bool varied = argc == 6 && std::string(argv[5]) == "varied";
    if ((argc != 5 && !varied) || std::string(argv[1]) != "tree")
        return usage();
    const fs::path project = fs::path(argv[2]) / "$001$064.EP_Model_1";
    // An analysis id holds six digits after its type.
    const int analyses = std::atoi(argv[3]);
    if (analyses < 1 || analyses > 999'999)
        return usage();
    const std::string grf = convdiag::bench::make_grf(std::strtoull(argv[4], nullptr, 10),
                                                      varied ? convdiag::bench::Nodes::varied
                                                             : convdiag::bench::Nodes::one);
    const char* types = "416";
    const char* folders[] = {"STAB_IS_", "NL_", "GLOB_IMP_"};
    write(project / "$001$064.sm_log", "sm_log\r\n");
    for (int i = 0; i < analyses; ++i) {
        char id[16], folder[32];
        std::snprintf(id, sizeof id, "%c%06d", types[i % 3], i + 1);
        std::snprintf(folder, sizeof folder, "%s%04d", folders[i % 3], i + 1);
        write(project / "Info" / (std::string("$001$064.AN") + id),
              convdiag::test::utf16le_with_bom(std::string("SCIA Engineer - analysis info\r\n") +
                                               folder + "\r\nNNC=" + id + "\r\nCOMB " +
                                               std::to_string(i + 1) + "\r\n"));
        write(project / folder / "$001$064.LOG", "LOG\r\n");
        write(project / folder / (std::string("$001$064.GRF") + id), grf);
    }
    return 0;
}
