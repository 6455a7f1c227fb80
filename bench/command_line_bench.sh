#!/usr/bin/env bash
# Whole-program figures of the command line, start-up included: wall time and peak
# memory (maximum resident set size) of `convdiag export` to PNG at 10,000 and 100,000
# rows per entity for both graphs, on a table with one node for all u rows and on one
# whose node is drawn at random from 1-5,000 for each row (Graph #B then labels nearly
# every point differently), and of `convdiag report` on a 50-analysis project.
# Needs the release build (cmake --preset release && cmake --build --preset release).
#   bench/command_line_bench.sh [runs]     (default 3; the median is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
bin=build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/bench/make_bench_tree" grf "$work/10k.grf" 10000
"$bin/bench/make_bench_tree" grf "$work/100k.grf" 100000
"$bin/bench/make_bench_tree" grf "$work/10k_varied.grf" 10000 varied
"$bin/bench/make_bench_tree" grf "$work/100k_varied.grf" 100000 varied
"$bin/bench/make_bench_tree" tree "$work/TEMP" 50 1000

# Prints "<median wall s> <median peak MB>" of `runs` runs of the command.
measure() {
    local walls=() peaks=() i out
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1
        out=$(tail -1 "$work/time")
        walls+=("${out% *}")
        peaks+=("${out#* }")
    done
    local wall peak
    wall=$(printf '%s\n' "${walls[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    peak=$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    printf '%s s  %s MB\n' "$wall" "$((peak / 1024))"
}

unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
echo "runs: $runs; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for table in 10k 100k 10k_varied 100k_varied; do
    for graph in A B; do
        printf 'export %-11s rows/entity, Graph #%s to PNG: ' "$table" "$graph"
        measure "$bin/convdiag" export "$work/$table.grf" --graph "$graph" -o "$work/out.png"
    done
done
for table in 100k 10k_varied; do
    printf 'export %-11s rows/entity, Graph #B to CSV: ' "$table"
    measure "$bin/convdiag" export "$work/$table.grf" --graph B -o "$work/out.csv"
done
printf 'report, 50 analyses of 1,000 rows/entity, PDF: '
measure "$bin/convdiag" report "$work/TEMP" -o "$work/report.pdf"
printf 'report, 50 analyses, --format text: '
measure "$bin/convdiag" report "$work/TEMP" --format text
printf 'convdiag --version (start-up alone, no Qt): '
measure "$bin/convdiag" --version
