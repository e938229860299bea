#!/usr/bin/env bash
# Installs what is missing, builds the test build (warnings as errors, ASan, UBSan) in
# build-test/ and runs every test headless; GUI tests start their own Xvfb.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build-test" -DCMAKE_BUILD_TYPE=Debug -DSTARHOP_TEST_BUILD=ON >/dev/null
cmake --build "$top/build-test" -j"$(nproc)"
unset DISPLAY
cd "$top/build-test"
ctest --output-on-failure -j"$(nproc)" "$@"
