# Sourced by cmake/wine-run and cmake/windows/program-test: a throw-away Wine prefix.
#   wine_skip REASON     print "windows suite: SKIPPED - REASON" and exit 77 (CTest: skipped)
#   wine_require_tools   skip unless wine, wineboot and wineserver are installed
#   wine_boot_prefix     make and boot a prefix (once more on failure), export WINEPREFIX
#   wine_cleanup         end the prefix's wineserver and remove the prefix (set as EXIT trap)

wine_skip() {
    echo "windows suite: SKIPPED - $*"
    exit 77
}

wine_require_tools() {
    command -v wine >/dev/null 2>&1 || wine_skip "wine is not installed (apt-get install wine64 wine)"
    command -v wineboot >/dev/null 2>&1 || wine_skip "wineboot is not installed (apt-get install wine)"
    command -v wineserver >/dev/null 2>&1 || wine_skip "wineserver is not installed (apt-get install wine64)"
}

# No debug chatter, and no offer to download Mono or Gecko.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_prefix=
wine_cleanup() {
    [ -n "$wine_prefix" ] || return 0
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    rm -rf "$wine_prefix"
    wine_prefix=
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
    wineserver -w
    [ -f "$wine_prefix/system.reg" ] ||
        { wine_boot_error="wineboot -i left no registry in $wine_prefix"; return 1; }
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
