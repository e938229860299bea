#!/usr/bin/env bash
# Installs what is missing, builds the normal build in build/ and starts starhop on $DISPLAY.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)"
if [ -z "${DISPLAY:-}" ]; then
  echo "starhop: no X display (DISPLAY is not set); run this from an X session, or start one: Xvfb :5 & DISPLAY=:5 $0" >&2
  exit 1
fi
exec "$top/build/client/starhop" "$@"
