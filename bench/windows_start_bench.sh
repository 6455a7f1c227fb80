#!/usr/bin/env bash
# Start to main window of convdiag.exe against a bare static Qt Widgets window built
# against the same Qt (bench/start), under Wine on a virtual display, in one warm prefix:
# each program is started once unmeasured, then `runs` times each, alternating; a run is
# the wall time from `wine PROGRAM` to its window being visible (polled every 50 ms with
# xdotool). Prints every run, the medians and their ratio (target: under 1.3).
# Needs the windows-program build (cmake --preset windows-program && cmake --build ...).
#   bench/windows_start_bench.sh [runs] [build folder]     (default 7, build/windows-program)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
runs=${1:-7}
build=${2:-$root/build/windows-program}
convdiag=$(realpath "$build/convdiag.exe")
bare=$(realpath "$build/bare_qt_window.exe")
for exe in "$convdiag" "$bare"; do
    [ -f "$exe" ] || { echo "missing $exe: build the windows-program preset first" >&2; exit 1; }
done
. "$root/cmake/wine-prefix.sh"
. "$root/cmake/windows/wine-display.sh"
wine_require_tools
trap wine_display_stop EXIT

wine_display_prefix 96 || exit 1
wine_display_start 1600x1000 || exit 1
# A warm prefix: its wineserver and desktop stay up between the runs.
wineserver -p
cd "$wine_display_empty"

# Prints the milliseconds from the start of $1 to a visible window titled like $2.
start_ms() {
    local exe=$1 title=$2 t0 pid ms
    t0=$(date +%s%N)
    wine "$exe" >/dev/null 2>&1 &
    pid=$!
    if wine_display_wait_window "$title" 60 >/dev/null; then
        ms=$((($(date +%s%N) - t0) / 1000000))
    else
        ms=timeout
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # Gone before the next run starts.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || break
        sleep 0.05
    done
    echo "$ms"
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

convdiag_title='^Diagnostic tool for nonlinear stability'
bare_title='^Bare Qt window$'
echo "runs: $runs; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "warm-up: convdiag.exe $(start_ms "$convdiag" "$convdiag_title") ms, bare $(start_ms "$bare" "$bare_title") ms"
convdiag_times=()
bare_times=()
for ((i = 1; i <= runs; i++)); do
    c=$(start_ms "$convdiag" "$convdiag_title")
    b=$(start_ms "$bare" "$bare_title")
    echo "run $i: convdiag.exe $c ms, bare Qt window $b ms"
    [ "$c" = timeout ] || convdiag_times+=("$c")
    [ "$b" = timeout ] || bare_times+=("$b")
done
[ ${#convdiag_times[@]} -gt 0 ] && [ ${#bare_times[@]} -gt 0 ] || { echo "no window showed" >&2; exit 1; }
mc=$(median "${convdiag_times[@]}")
mb=$(median "${bare_times[@]}")
echo "median: convdiag.exe $mc ms, bare Qt window $mb ms, ratio $(awk -v c="$mc" -v b="$mb" 'BEGIN { printf "%.2f", c / b }')"
echo "sizes: convdiag.exe $(stat -c %s "$convdiag") bytes, bare_qt_window.exe $(stat -c %s "$bare") bytes (as linked)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
