#!/usr/bin/env bash
# Draws the application icon, assets/OKAPEX_ICON.png, and assets/convdiag.ico from it: a
# convergence curve (the load rises in increments, one dot per converged increment, the
# dots crowding as the limit nears) with a dashed red refinement step at its end, on a
# rounded blue square. Needs ImageMagick 6.
#
#   bash assets/src/make_icon.sh
set -euo pipefail
cd "$(dirname "$0")/.."

size=256
side=240       # the rounded square; the margin around it stays transparent
radius=52
converged=(60,196 82,142 108,108 136,88 162,76)
refined=210,66

# Paths rather than polylines: ImageMagick 6.9 rejects wide polylines with round caps.
curve="M ${converged[0]}"
for p in "${converged[@]:1}"; do curve+=" L $p"; done
dots=()
for p in "${converged[@]}"; do
    dots+=(-draw "circle $p $((${p%,*} + 10)),${p#*,}")
done

convert -size ${side}x${side} gradient:'#3a7bc8-#14355e' \
    \( -size ${side}x${side} xc:black -fill white \
       -draw "roundrectangle 0,0 $((side - 1)),$((side - 1)) $radius,$radius" \) \
    -alpha off -compose CopyOpacity -composite -compose Over \
    -background none -gravity center -extent ${size}x${size} -gravity northwest \
    -fill none -stroke '#ffffff80' -strokewidth 6 \
    -draw "stroke-linecap round stroke-linejoin round path 'M 44,46 L 44,214 L 216,214'" \
    -stroke '#ff6b5e' -strokewidth 6 -draw "stroke-dasharray 9 7 line ${converged[4]} $refined" \
    -stroke '#7be38b' -strokewidth 9 -draw "stroke-linecap round stroke-linejoin round path '$curve'" \
    -stroke '#7be38b' -strokewidth 5 -fill white "${dots[@]}" \
    -stroke '#ff6b5e' -fill white -strokewidth 5 -draw "circle $refined $((${refined%,*} + 10)),${refined#*,}" \
    -strip -define png:exclude-chunks=date,time PNG32:OKAPEX_ICON.png

# The same picture as the Windows executable's icon, in the sizes Explorer asks for.
convert OKAPEX_ICON.png -define icon:auto-resize=256,64,48,32,24,16 convdiag.ico
