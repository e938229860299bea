#!/bin/sh
# The metainfo passes AppStream's strictest check, names the project's version as its newest
# release and the desktop entry's name; the scalable icon is well-formed SVG, square, and
# draws at the installed sizes.
#   metainfo_test.sh VERSION METAINFO DESKTOP_ENTRY SVG_ICON
set -u
version=$1
metainfo=$2
desktop=$3
svg=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# Pedantic hints count too: the output of a clean file is one line of success.
out=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ "$(printf '%s\n' "$out" | grep -vc '^$')" -ne 1 ]; then
    fail "appstreamcli validate:"; printf '%s\n' "$out"
fi
newest=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")
[ "$newest" = "$version" ] || fail "the newest release is '$newest', the project is $version"
name=$(xmllint --xpath 'string(/component/name)' "$metainfo")
entry=$(sed -n 's/^Name=//p' "$desktop")
[ "$name" = "$entry" ] || fail "metainfo name '$name', desktop entry Name '$entry'"
launch=$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")
[ "$launch" = "$(basename "$desktop")" ] || fail "launchable '$launch' is not $(basename "$desktop")"

xmllint --noout "$svg" || fail "$svg is not well-formed"
box=$(xmllint --xpath 'string(/*[local-name()="svg"]/@viewBox)' "$svg")
set -- $box
[ $# -eq 4 ] && [ "$3" = "$4" ] || fail "the icon's viewBox '$box' is not square"
# Bytes 16-23 of a PNG hold its width and height.
for size in 16 48 128 512; do
    if ! rsvg-convert -w "$size" -h "$size" -o "$tmp/$size.png" "$svg"; then
        fail "the icon does not draw at $size"
        continue
    fi
    hex=$(printf '%08x' "$size")
    got=$(od -An -tx1 -j16 -N8 "$tmp/$size.png" | tr -d ' \n')
    [ "$got" = "$hex$hex" ] || fail "the icon drawn at $size is $got"
done
[ $status -eq 0 ] && echo "ok"
exit $status
