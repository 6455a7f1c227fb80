/*
 * Builds synthetic result tables and keeps them as temporary files for benchmarks to read.
 * grf_file looks up the row count and node choice in a map shared by all calls; on a miss,
 * make_grf builds the text, which is written out and its path recorded. Later calls with that key
 * reuse the file.
 */
#include "bench/grf_generator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>
#include <utility>

namespace convdiag::bench {

std::string make_grf(std::size_t rows_per_entity, Nodes nodes) {
    std::string bytes = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";
    bytes.reserve(rows_per_entity * 2 * 40 + 64);
    // The last tenth of the steps refines the last increment at lower forces.
    const std::size_t initial_steps = rows_per_entity - rows_per_entity / 10;
    // The added 1 keeps the divisor of force above zero for tiny tables. With 1000 rows,
    // initial_steps is 900 and increments 301, so step 900 reaches 99.67 percent.
    const std::size_t increments = initial_steps / 3 + 1;
    char line[160];
    std::size_t id = 0;
    // A fixed seed: every run draws the same table.
    std::mt19937 draw(20240607);
    std::uniform_int_distribution<std::size_t> node_of_row(1, 5000);
    for (std::size_t step = 1; step <= rows_per_entity; ++step) {
        const bool refining = step > initial_steps;
        const std::size_t incr = refining ? increments + 1 : (step - 1) / 3 + 1;
        const std::size_t iter = refining ? (step - initial_steps - 1) % 3 + 1 : (step - 1) % 3 + 1;
        // The refinement climbs back to 100 on the last step: of 1000, step 901 gets 99.01.
        const double force =
            refining ? 100.0 - 10.0 * double(rows_per_entity - step) / double(rows_per_entity)
                     : 100.0 * double(incr) / double(increments);
        const double u = force * 1.7e-5 * (1.0 + 0.01 * double(iter));
        const std::size_t node = nodes == Nodes::varied ? node_of_row(draw) : 1187;
        for (const char* par : {"u", "fi"}) {
            const double value = par[0] == 'u' ? u : u * 0.19;
            // Step s takes ids 2s-1 and 2s; fi nodes cycle through 312 to 318.
            const int n = std::snprintf(
                line, sizeof line, "4000001;%zu;%zu;%zu;%zu;%s;%.4g;%.8f;%zu\r\n", ++id, step, incr,
                iter, par, force, value, par[0] == 'u' ? node : 312 + step % 7);
            bytes.append(line, static_cast<std::size_t>(n));
        }
    }
    return bytes;
}

namespace {

struct TempFiles {
    std::map<std::pair<std::size_t, Nodes>, std::string> paths;
    ~TempFiles() {
        for (const auto& [key, path] : paths)
            std::filesystem::remove(path);
    }
};

} // namespace

const std::string& grf_file(std::size_t rows_per_entity, Nodes nodes) {
    // Lives until normal exit. Map entries never move, so returned references survive later
    // insertions.
    static TempFiles files;
    const std::pair key(rows_per_entity, nodes);
    auto it = files.paths.find(key);
    if (it != files.paths.end())
        return it->second;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("convdiag_bench_" + std::to_string(::getpid()) + "_" + std::to_string(rows_per_entity) +
         (nodes == Nodes::varied ? "_varied" : "") + ".grf");
    // The unnamed stream closes at the end of this statement, flushing the bytes before the path
    // is returned.
    std::ofstream(path, std::ios::binary) << make_grf(rows_per_entity, nodes);
    return files.paths.emplace(key, path.string()).first->second;
}

void rows_per_entity_sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t rows : {1'000, 10'000, 100'000, 1'000'000})
        b->Arg(rows);
    b->ArgName("rows_per_entity")->Unit(benchmark::kMillisecond);
}

} // namespace convdiag::bench
