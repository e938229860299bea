#!/usr/bin/env bash
# Installs what is missing, builds the test build (warnings as errors, ASan, UBSan) in
# build-test/ and runs every test headless; GUI tests start their own Xvfb. Files the tests
# leave in the temporary folder fail the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build-test" -DCMAKE_BUILD_TYPE=Debug -DSTARHOP_TEST_BUILD=ON >/dev/null
cmake --build "$top/build-test" -j"$(nproc)"
unset DISPLAY
cd "$top/build-test"
# The tests leave nothing behind: they run with a temporary folder of their own, which must be
# empty when they are done.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/starhop-suite-XXXXXX")
export TMPDIR
status=0
ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 3 | head -n 20)
if [ -n "$left" ]; then
    echo "FAIL: the tests left these in the temporary folder:"
    echo "$left"
    status=1
fi
rm -rf "$TMPDIR"
exit "$status"
