#!/bin/sh
# An install into a temporary DESTDIR puts every file where a Debian game keeps it.
#   install_test.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR=$dest "$cmake" --install "$build" --prefix /usr >/dev/null
echo "installed:"
(cd "$dest" && find . -type f -o -type l | sort)

status=0
expect() {
    if [ ! -e "$dest/$1" ]; then
        echo "missing: /$1"
        status=1
    elif [ -n "${2:-}" ] && [ ! -x "$dest/$1" ]; then
        echo "not executable: /$1"
        status=1
    fi
}
expect usr/games/starhop x
expect usr/games/starhopd x
expect usr/games/starhopd-service x
expect usr/games/starhop-client x
expect usr/share/man/man6/starhop.6
expect usr/share/man/man6/starhopd.6
expect usr/share/man/man6/starhop-client.6
expect usr/share/applications/starhop.desktop
expect usr/share/icons/hicolor/48x48/apps/starhop.png
expect usr/share/icons/hicolor/128x128/apps/starhop.png
expect usr/share/icons/hicolor/scalable/apps/starhop.svg
expect usr/share/pixmaps/starhop.png
expect usr/share/metainfo/net.starhop.starhop.metainfo.xml
expect usr/share/doc/starhop/protocol.md
expect usr/share/doc/starhop/saved-games.md
expect 'usr/share/doc/starhop/examples/starhopd@.service'

# The unit must name the wrapper where this prefix put it, not where configure guessed.
unit="$dest/usr/share/doc/starhop/examples/starhopd@.service"
if [ -e "$unit" ] && ! grep -qx 'ExecStart=/usr/games/starhopd-service %i' "$unit"; then
    echo "unit names the wrapper wrongly:"
    grep '^ExecStart' "$unit" || true
    status=1
fi
# systemd accepts the unit: every key known, the wrapper there (checked at its staged path).
if [ -e "$unit" ] && command -v systemd-analyze >/dev/null 2>&1; then
    instance="$dest/starhopd@7000.service"
    sed "s|^ExecStart=/usr/|ExecStart=$dest/usr/|" "$unit" >"$instance"
    if ! out=$(systemd-analyze verify --man=no "$instance" 2>&1) || [ -n "$out" ]; then
        echo "systemd-analyze verify:"; echo "$out"
        status=1
    fi
    rm -f "$instance"
fi
# The desktop files as installed: the entry, and the metainfo with the entry and icons it names.
if ! out=$(desktop-file-validate "$dest/usr/share/applications/starhop.desktop" 2>&1); then
    echo "desktop-file-validate:"; echo "$out"
    status=1
fi
if ! out=$(appstreamcli validate-tree --no-net --no-color "$dest/usr" 2>&1); then
    echo "appstreamcli validate-tree:"; echo "$out"
    status=1
fi
# Nothing may land outside the prefix.
stray=$(cd "$dest" && find . -mindepth 1 -maxdepth 1 ! -name usr)
if [ -n "$stray" ]; then
    echo "outside /usr: $stray"
    status=1
fi
exit $status
