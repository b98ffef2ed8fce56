#!/usr/bin/env bash
# Checks what the compiler cannot: every source file is formatted as .clang-format says, and each
# library includes only its own headers and those of the libraries below it, in the order the
# README's Layout gives. Prints each offence and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# The project's sources below a folder: the files git knows in a checkout (so that build folders and
# scratch files are left alone), else every .cpp and .h outside the build folders.
sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files "$@" | grep -E '\.(cpp|h)$' || true
    else
        find "$@" -name 'build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||'
    fi
}

# Formatting.
mapfile -t unformatted < <(sources . |
    xargs -P "$(nproc)" -n 16 clang-format --style=file --dry-run -Werror 2>&1 |
    sed -n -E 's/^([^:]+):[0-9]+:[0-9]+: error:.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted (run: clang-format -i FILE):"
    printf '  %s\n' "${unformatted[@]}"
    status=1
fi

# Layering: the folders each library may include from, itself first.
declare -A allowed=(
    [platform]="platform"
    [core]="core platform"
    [script]="script core platform"
    [world]="world script core platform"
    [framework/graphic]="framework/graphic world script core platform"
    [framework/ui]="framework/ui framework/graphic world script core platform"
    [framework/media]="framework/media framework/graphic world script core platform"
    [framework/app]="framework/app framework/ui framework/media framework/graphic world script core platform"
    [engine3d]="engine3d framework/app framework/ui framework/media framework/graphic world script core platform"
)

# The library an included path belongs to ("framework/ui/Control.h" -> framework/ui).
library_of() {
    case $1 in
    framework/*) echo "${1%%/*}/$(echo "$1" | cut -d/ -f2)" ;;
    *) echo "${1%%/*}" ;;
    esac
}

for library in "${!allowed[@]}"; do
    while IFS= read -r hit; do
        file=${hit%%:*}
        included=$(echo "$hit" | sed -E 's/.*#include "([^"]+)".*/\1/')
        [[ $included == */* ]] || continue # a header beside the file
        target=$(library_of "$included")
        ok=0
        for a in ${allowed[$library]}; do
            [ "$target" = "$a" ] && ok=1
        done
        if [ $ok -eq 0 ]; then
            echo "Layering: $file includes $included ($library may not build on $target)"
            status=1
        fi
    done < <(sources "$library" | xargs -r grep -H -E '^#include "' || true)
done

exit $status
