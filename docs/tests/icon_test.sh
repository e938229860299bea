#!/bin/sh
# The converter draws the icons from the piece picture as it stands now: square RGBA PNGs of
# the installed sizes. Committed icons that no longer match the picture are reported (the
# picture may change before they are drawn again) without failing the test.
#   icon_test.sh XPM_TO_PNG ICON_DIR PICTURE_SOURCE...
set -eu
converter=$1
icons=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Bytes 12-15 of a PNG name its first chunk; 16-23 hold the width and height.
header() { od -An -tx1 -j12 -N14 "$1" | tr -d ' \n'; }
status=0
for size in 48 128; do
    "$converter" ball1 "$size" "$tmp/$size.png" "$@"
    hex=$(printf '%08x' "$size")
    want="49484452${hex}${hex}0806"  # IHDR, width, height, 8-bit RGBA
    got=$(header "$tmp/$size.png")
    if [ "$got" != "$want" ]; then
        echo "icon $size: header $got, want $want"; status=1
    fi
    if [ "$(od -An -tx1 -N8 "$tmp/$size.png" | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        echo "icon $size: no PNG signature"; status=1
    fi
    if ! cmp -s "$tmp/$size.png" "$icons/starhop-$size.png"; then
        echo "note: $icons/starhop-$size.png differs from ball1 now; run the icons target"
    fi
done
# A picture that is not there is an error, not an empty icon.
if "$converter" no_such_picture 48 "$tmp/none.png" "$@" 2>/dev/null; then
    echo "converter accepted a missing picture"; status=1
fi
exit $status
