#!/bin/sh
# Headers are included by folder from the top, yet two headers with one file name still mislead
# a reader and a search; this fails, naming them, when any two in the tree share a name.
#   unique_header_names.sh TOP
top=${1:?usage: unique_header_names.sh TOP}
twice=$(find "$top" \( -path "$top/build*" -o -path "$top/.git" \) -prune -o -name '*.h' -print |
    sed 's#.*/##' | sort | uniq -d)
[ -z "$twice" ] && exit 0
for name in $twice; do
    echo "header name used more than once: $name"
    find "$top" \( -path "$top/build*" -o -path "$top/.git" \) -prune -o -name "$name" -print |
        sed "s#^$top/#  #"
done
exit 1
