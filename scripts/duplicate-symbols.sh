#!/bin/sh
# Two objects that define the same function or variable with external
# linkage: the linker takes whichever comes first in the link order of the
# program at hand, or refuses when it needs both objects. Looks at the
# static libraries given and fails, naming both places, at such a pair;
# touches STAMP when there is none.
#
# usage: duplicate-symbols.sh NM STAMP LIBRARY...
set -eu
nm=$1
stamp=$2
shift 2
# Strong definitions only: weak and unique ones (inline functions,
# templates, their statics) may stand in many objects.
dubbla=$("$nm" -A -g --defined-only "$@" | awk '
    NF == 3 && $2 ~ /^[TDBR]$/ {
        where = $1
        sub(/:[0-9a-fA-F]*$/, "", where)
        sub(/^.*\//, "", where)
        if (!((($3) SUBSEP where) in seen)) {
            seen[$3, where] = 1
            n[$3]++
            places[$3] = places[$3] "    " where "\n"
        }
    }
    END { for (s in n) if (n[s] > 1) printf "%s\n%s", s, places[s] }')
if [ -n "$dubbla" ]; then
    echo "Defined more than once with external linkage (keep one, or make the others local):" >&2
    echo "$dubbla" | c++filt >&2
    exit 1
fi
touch "$stamp"
