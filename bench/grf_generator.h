#pragma once

#include <cstddef>
#include <string>

namespace benchmark::internal {
class Benchmark;
}

namespace convdiag::bench {

/// Where the maximum displacement lies from row to row.
enum class Nodes {
    /// One node for every `u` row: Graph #B's labels differ only in their load factor.
    one,
    /// A node drawn at random from 1 to 5,000 for each `u` row (the same draw every time),
    /// as when a refinement moves the largest displacement around the model: nearly every
    /// Graph #B label is a pair of its own.
    varied,
};

/// Returns the bytes of a GRF file shaped like the ones SCIA Engineer writes (nine
/// columns, CR LF, u and fi rows interleaved) with `rows_per_entity` rows of each entity:
/// increments of three iterations up to 100 %, then a refinement of the last increment.
std::string make_grf(std::size_t rows_per_entity, Nodes nodes = Nodes::one);

/// Returns the path of a temporary file holding make_grf(rows_per_entity, nodes), written
/// once per size and removed at exit.
const std::string& grf_file(std::size_t rows_per_entity, Nodes nodes = Nodes::one);

/// The sizes the table and figure benchmarks run at: 1,000 to 1,000,000 rows per entity,
/// timed in milliseconds.
void rows_per_entity_sizes(benchmark::internal::Benchmark* b);

} // namespace convdiag::bench
