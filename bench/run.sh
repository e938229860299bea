#!/usr/bin/env bash
# Builds the optimised build in build-release/ and runs the load against the bare relay and
# starhopd. Extra arguments go to starhop-load (for example --moves 100000).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-release" -j"$(nproc)" --target starhopd starhop-relay starhop-load
traces="$top/build-release/bench"
exec "$top/build-release/bench/starhop-load" --server "$top/build-release/server/starhopd" \
  --relay "$top/build-release/bench/starhop-relay" --trace-dir "$traces" "$@"
