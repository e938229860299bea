#!/bin/sh
# The manual pages format without a single complaint from mandoc, groff or man.
#   man_lint_test.sh PAGE...
set -u
status=0
for page in "$@"; do
    out=$(mandoc -Tlint -Wstyle "$page" 2>&1)
    if [ -n "$out" ]; then
        echo "mandoc on $page:"; echo "$out"; status=1
    fi
    out=$(groff -t -ww -b -z -man -Tutf8 "$page" 2>&1)
    if [ -n "$out" ]; then
        echo "groff on $page:"; echo "$out"; status=1
    fi
    if command -v man >/dev/null 2>&1; then
        out=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
        if [ -n "$out" ]; then
            echo "man -l on $page:"; echo "$out"; status=1
        fi
    fi
done
exit $status
