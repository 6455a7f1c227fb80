#!/usr/bin/env bash
# Draws assets/log_explanation.gif, the figure of the LOG explanation window: an excerpt of a
# LOG file of a nonlinear analysis with the marks #A to #G in red beside the sections that the
# window's text explains. Needs ImageMagick 6 and the DejaVu Sans Mono font.
#
#   bash assets/src/make_log_explanation.sh
#
# The excerpt is log_explanation.txt. Each line is "<gutter>|<text>": the gutter is a mark
# letter (consecutive lines with the same letter form one marked section), a space for an
# unmarked line, or "~" for a grey line of context.
set -euo pipefail
cd "$(dirname "$0")"

font_file() {
    local file
    file=$(fc-match -f '%{file}' "$1" 2>/dev/null || true)
    [ -n "$file" ] || file=/usr/share/fonts/truetype/dejavu/$2
    printf '%s' "$file"
}
mono=$(font_file 'DejaVu Sans Mono' DejaVuSansMono.ttf)
mono_bold=$(font_file 'DejaVu Sans Mono:bold' DejaVuSansMono-Bold.ttf)

width=780          # shown at natural size in a window 820 px wide
size=16            # point size at 72 dpi, so also the pixel size
line=25            # line pitch
left=22            # left edge of the text
top=16             # top edge of the first line

# The advance of one character as ImageMagick renders it: hinting rounds the font's 0.602 em
# to whole pixels, so it is measured rather than computed.
probe=$(printf 'x%.0s' {1..100})
char=$(convert -font "$mono" -pointsize $size label:"$probe" -format '%w' info: |
    awk '{ printf "%.2f", ($1 - 1) / 100 }')

mapfile -t rows <log_explanation.txt
gutters=() texts=() longest=0
for row in "${rows[@]}"; do
    gutters+=("${row%%|*}")
    text=${row#*|}
    texts+=("${text//%/%%}")   # -annotate reads % as the start of an escape
    if [ "${row%%|*}" != "~" ] && ((${#text} > longest)); then longest=${#text}; fi
done
count=${#rows[@]}
height=$((top + count * line + top))

# The brackets stand a little right of the longest line of the LOG itself (the grey context
# lines lie above every section), the labels right of the brackets.
bracket=$(awk -v l="$left" -v n="$longest" -v c="$char" 'BEGIN { printf "%d", l + n * c + 22 }')
label=$((bracket + 16))

shade=() brackets=() labels=() lines=()
i=0
while ((i < count)); do
    mark=${gutters[i]}
    j=$i
    while ((j + 1 < count)) && [ "${gutters[j + 1]}" = "$mark" ]; do j=$((j + 1)); done
    if [[ $mark =~ ^[A-Z]$ ]]; then
        y0=$((top + i * line + 2))
        y1=$((top + (j + 1) * line - 2))
        shade+=(-draw "rectangle $((left - 6)),$y0 $((bracket - 8)),$y1")
        brackets+=(-draw "path 'M $((bracket - 4)),$y0 L $bracket,$y0 L $bracket,$y1 L $((bracket - 4)),$y1'")
        labels+=(-annotate "+${label}+$(((y0 + y1) / 2 + 7))" "#$mark")
    fi
    i=$((j + 1))
done
for ((i = 0; i < count; i++)); do
    colour=black
    [ "${gutters[i]}" = "~" ] && colour='#808080'
    # -annotate drops leading spaces, so the indent becomes part of the offset.
    text=${texts[i]}
    body=${text#"${text%%[! ]*}"}
    x=$(awk -v l="$left" -v n="$((${#text} - ${#body}))" -v c="$char" 'BEGIN { printf "%d", l + n * c }')
    lines+=(-fill "$colour" -annotate "+${x}+$((top + (i + 1) * line - 7))" "$body")
done

convert -size ${width}x${height} xc:white \
    -fill '#fdeeee' -stroke none "${shade[@]}" \
    -font "$mono" -pointsize $size "${lines[@]}" \
    -fill none -stroke '#d00000' -strokewidth 2 "${brackets[@]}" \
    -stroke none -fill '#d00000' -font "$mono_bold" -pointsize 18 "${labels[@]}" \
    +dither -colors 32 -strip ../log_explanation.gif
