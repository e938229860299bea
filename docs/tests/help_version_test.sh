#!/bin/sh
# Every program answers --help (its usage line first, on standard output, status 0) and
# --version ("NAME (starhop) VERSION"), with no display, nothing on standard error, and the
# options wherever they stand; its manual page names both, and every option its page's
# SYNOPSIS gives it is in its --help.
#   help_version_test.sh VERSION PROGRAM PAGE [PROGRAM PAGE]...
set -u
version=$1
shift
unset DISPLAY
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    sed 's/^/  stdout: /' "$tmp/out"
    sed 's/^/  stderr: /' "$tmp/err"
    status=1
}

# run PROGRAM ARG...: its status in rc, its streams in $tmp/out and $tmp/err.
run() {
    timeout 20 "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    rc=$?
}

# synopsis_options PAGE NAME: the options (\-x, \-\-xx in the source) of NAME's lines in
# PAGE's SYNOPSIS, where a line ".B NAME ..." starts NAME's part and one for another
# program (a page may show two) ends it.
synopsis_options() {
    sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$1" | sed 's/\\-/-/g' |
        awk -v name="$2" '
            /^\.SH / { mine = 0 }
            /^\.B / { mine = $2 == name }
            mine { for (i = 2; i <= NF; i++) if ($i ~ /^-/) print $i }' | sort -u
}

while [ $# -ge 2 ]; do
    program=$1
    page=$2
    shift 2
    name=$(basename "$program")
    for args in "--help" "extra --help" "--version" "extra --version"; do
        # shellcheck disable=SC2086 # the words of args are the arguments
        run "$program" $args
        what="$name $args"
        if [ "$rc" -ne 0 ]; then
            fail "$what: status $rc"
        elif [ -s "$tmp/err" ]; then
            fail "$what: wrote to standard error"
        else
            case $args in
            *--help)
                head -n 1 "$tmp/out" | grep -q "^usage: $name " ||
                    fail "$what: the first line is not the usage line"
                [ "$(wc -l <"$tmp/out")" -ge 3 ] || fail "$what: no more than a usage line"
                ;;
            *--version)
                [ "$(cat "$tmp/out")" = "$name (starhop) $version" ] ||
                    fail "$what: not '$name (starhop) $version'"
                ;;
            esac
        fi
    done
    run "$program" --help
    options=$(synopsis_options "$page" "$name")
    [ -n "$options" ] || {
        echo "FAIL: $page has no options of $name in its SYNOPSIS"
        status=1
    }
    for option in $options; do
        grep -qE -- "(^|[^-[:alnum:]])$option([^-[:alnum:]]|\$)" "$tmp/out" ||
            fail "$name --help does not list $option of the SYNOPSIS of $page"
    done
    for option in help version; do
        grep -qF -- "\\-\\-$option" "$page" || {
            echo "FAIL: $page does not name $name's --$option"
            status=1
        }
    done
done
[ $status -eq 0 ] && echo "ok"
exit $status
