#!/usr/bin/env bash
# Whole-program figures of the vector files: wall time, peak memory (maximum resident set
# size) and file size of `convdiag export --graph B` to SVG and PDF, and of `convdiag
# report -o` on a project with one analysis, at 10,000 and 1,000,000 rows per entity, on a
# table with one node for all u rows and on one whose node is drawn at random for each row
# (every Graph #B label then differs). Beside them the PNG and CSV exports of the same
# table: the CSV is little more than reading the file, so it shows what reading costs.
# Needs the release build (cmake --preset release && cmake --build --preset release).
#   bench/vector_output_bench.sh [runs] [rows...]    (default 1 run; 10000 1000000 rows)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(10000 1000000)
bin=build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "<median wall s> <median peak MB> <size of the output in MB>" of `runs` runs of
# the command, whose output file is its last argument but one.
measure() {
    local walls=() peaks=() i out file=${*: -1}
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1
        out=$(tail -1 "$work/time")
        walls+=("${out% *}")
        peaks+=("${out#* }")
    done
    local wall peak
    wall=$(printf '%s\n' "${walls[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    peak=$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    printf '%6s s %6s MB  file %s MB\n' "$wall" "$((peak / 1024))" \
        "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')"
}

unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
echo "runs: $runs; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for rows in "${sizes[@]}"; do
    for nodes in one varied; do
        grf="$work/${rows}_$nodes.grf"
        tree="$work/TEMP_${rows}_$nodes"
        "$bin/bench/make_bench_tree" grf "$grf" "$rows" ${nodes/one/}
        "$bin/bench/make_bench_tree" tree "$tree" 1 "$rows" ${nodes/one/}
        for ending in csv png svg pdf; do
            printf 'export %8s rows/entity, %-6s nodes, Graph #B to %s: ' "$rows" "$nodes" "$ending"
            measure "$bin/convdiag" export "$grf" --graph B -o "$work/out.$ending"
        done
        printf 'report %8s rows/entity, %-6s nodes, one analysis, PDF: ' "$rows" "$nodes"
        measure "$bin/convdiag" report "$tree" -o "$work/report.pdf"
    done
done
