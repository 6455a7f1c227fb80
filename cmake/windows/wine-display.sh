# Sourced (after cmake/wine-prefix.sh) by the scripts that start convdiag.exe on a virtual
# display: bench/windows_start_bench.sh and cmake/windows/scaled-screenshots.
#   wine_display_prefix [LOG_PIXELS]   boot a prefix as program-test does: DejaVu Sans for
#                                      the Windows UI fonts, the screen's dpi (96 when not
#                                      given), then end its headless session; its empty
#                                      folder (for `wine reg`) is $wine_display_empty
#   wine_display_start WxH             start Xvfb (wine_xvfb_start) and export DISPLAY
#   wine_display_wait_window REGEX S   print the id of a visible window whose title
#                                      matches, waiting up to S seconds
#   wine_display_stop                  end the prefix's session and Xvfb (set as EXIT trap)

wine_display_empty=

wine_display_prefix() {
    local log_pixels=${1:-96} substitute
    unset WAYLAND_DISPLAY
    export DISPLAY=
    wine_boot_prefix
    wine_display_empty=$wine_prefix/empty
    cp /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$WINEPREFIX/drive_c/windows/Fonts"/ 2>/dev/null || true
    for substitute in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Segoe UI" "Microsoft Sans Serif"; do
        wine_reg_add 'HKCU\Software\Wine\Fonts\Replacements' /v "$substitute" /t REG_SZ \
            /d "DejaVu Sans" /f >/dev/null || { echo "wine reg add failed" >&2; return 1; }
    done
    # The display scale as Windows keeps it: 96 dpi is 100 %, 144 is 150 %, 192 is 200 %.
    wine_reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$log_pixels" /f \
        >/dev/null || { echo "wine reg add failed" >&2; return 1; }
    # The desktop process of this headless session would keep windows off the display,
    # and the dpi is read when the session starts.
    wineserver -k >/dev/null 2>&1
    wineserver -w
}

wine_display_start() {
    wine_xvfb_start "$1" || return 1
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.2; done
    echo "Xvfb did not answer on $DISPLAY" >&2
    return 1
}

wine_display_wait_window() {
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# The prefix (with its empty folder) and the display go together.
wine_display_stop() {
    wine_cleanup
    wine_display_empty=
}
