# Sourced by cmake/wine-run and cmake/windows/program-test: a throw-away Wine prefix.
#   wine_skip REASON     print "windows suite: SKIPPED - REASON" and exit 77 (CTest: skipped)
#   wine_require_tools   skip unless wine, wineboot and wineserver are installed
#   wine_boot_prefix     make and boot a prefix (once more on failure), export WINEPREFIX
#   wine_cleanup         end the prefix's wineserver and remove the prefix (set as EXIT trap)
#   wine_reg_add ARGS... `wine reg add ARGS...` in the prefix, tried again when Wine fails
#   wine_xvfb_start WxH [LOG]  start Xvfb on a display it picks itself, export DISPLAY
#   wine_xvfb_stop       end that Xvfb

wine_skip() {
    echo "windows suite: SKIPPED - $*"
    exit 77
}

wine_require_tools() {
    command -v wine >/dev/null 2>&1 || wine_skip "wine is not installed (apt-get install wine64 wine)"
    command -v wineboot >/dev/null 2>&1 || wine_skip "wineboot is not installed (apt-get install wine)"
    command -v wineserver >/dev/null 2>&1 || wine_skip "wineserver is not installed (apt-get install wine64)"
}

# Wine turns a Windows file name into Unix bytes through the locale's character set, and
# the suites name their folders with letters outside ASCII: started from a plain C locale
# (no LANG at all), every such folder would fail as "No such file or directory".
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
    export LC_ALL=C.UTF-8
fi

# No debug chatter, and no offer to download Mono or Gecko.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_prefix=
wine_xvfb_pid=
wine_cleanup() {
    if [ -n "$wine_prefix" ]; then
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
        rm -rf "$wine_prefix"
        wine_prefix=
    fi
    wine_xvfb_stop
}

# Makes a fresh prefix and boots it without a display; fails with the last line Wine
# printed. A 64-bit-only Wine (no wine32) complains about syswow64 while it boots; that
# is harmless.
wine_boot_once() {
    wine_prefix=$(mktemp -d "${TMPDIR:-/tmp}/convdiag-wine.XXXXXX") ||
        { wine_boot_error="cannot create a prefix folder"; return 1; }
    export WINEPREFIX=$wine_prefix
    local log
    if ! log=$(DISPLAY= WAYLAND_DISPLAY= timeout 600 wineboot -i 2>&1); then
        wine_boot_error="wineboot -i failed: $(printf '%s\n' "$log" | tail -n 1)"
        return 1
    fi
    # The prefix is ready once its server has ended: every process the boot started has
    # finished and the registry is written out. Nothing runs in it before then.
    wineserver -w
    [ -f "$wine_prefix/system.reg" ] ||
        { wine_boot_error="wineboot -i left no registry in $wine_prefix"; return 1; }
    # `wine reg` would run a reg.exe of the current folder: wine_reg_add runs it from here.
    mkdir "$wine_prefix/empty" || { wine_boot_error="cannot create $wine_prefix/empty"; return 1; }
}

# Wine has been seen to fail a first boot on a busy machine and succeed right after, so a
# failed boot is tried once more in a new prefix before the suite is given up.
wine_boot_prefix() {
    wine_boot_error=
    if ! wine_boot_once; then
        echo "wine: $wine_boot_error; booting a new prefix once more" >&2
        wine_cleanup
        wine_boot_once || wine_skip "$wine_boot_error"
    fi
}

# Wine has been seen to fail a call it makes through its shell once, on a busy machine
# ("ShellExecuteEx failed: Internal error"), and do the same call right after. Such a
# failure is logged on stderr and the call tried again once the prefix's server has
# ended, three times in all; what fails three times fails the caller.
wine_reg_add() {
    local attempt output
    for attempt in 1 2 3; do
        if output=$(cd "$wine_prefix/empty" && wine reg add "$@" 2>&1); then
            printf '%s\n' "$output"
            return 0
        fi
        printf 'wine: reg add %s failed (attempt %d of 3): %s\n' "$1" "$attempt" \
            "$(printf '%s\n' "$output" | tail -n 1)" >&2
        wineserver -w
    done
    return 1
}

# Xvfb picks a free display itself (-displayfd) and names it once it takes connections:
# a display chosen by looking for a free lock file could be taken by another suite, or
# another program, between the look and the start, and the windows would then appear on
# that other server.
wine_xvfb_start() {
    local log=${2:-/dev/null} number_file number
    number_file=$(mktemp "${TMPDIR:-/tmp}/convdiag-xvfb.XXXXXX") || return 1
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$number_file" >>"$log" 2>&1 &
    wine_xvfb_pid=$!
    for _ in $(seq 300); do
        number=$(tr -dc 0-9 <"$number_file")
        [ -n "$number" ] && break
        kill -0 "$wine_xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    if [ -z "$number" ]; then
        echo "Xvfb did not start (see $log)" >&2
        wine_xvfb_stop
        return 1
    fi
    export DISPLAY=:$number
}

wine_xvfb_stop() {
    [ -n "$wine_xvfb_pid" ] || return 0
    kill "$wine_xvfb_pid" 2>/dev/null
    wait "$wine_xvfb_pid" 2>/dev/null
    wine_xvfb_pid=
}
