#!/usr/bin/env bash
# The library's rooms, lowest first. A file may include a file of its own
# room or of a lower one, never one of a higher room: that is what keeps a
# room's job readable from its folder, and lets a lower room be used (and
# tested) without the rooms above it. Rooms on one line are side by side:
# neither includes the other.
#
#   check_rooms.sh [SOURCE_ROOT]   prints each include that breaks the order
#                                  and exits 1; silent and 0 when none does.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

ranks=(
    "geometry network compression"  # shapes, sockets, zlib
    "param"                         # options, the server's parameters and player types
    "common"                        # field, play modes, time, logs
    "client hearing"                # the client loop; say messages
    "coach/sensors"                 # the global view's and the heard messages' parse
    "coach/models"                  # what the coach infers: opponent types, own stamina
    "coach/world"                   # the world model, owner of the models
    "coach/agent"                   # the coach agent: protocol, commands, events
    "coach/abilities"               # what a coach does with them
)

declare -A rank_of
for i in "${!ranks[@]}"; do
    for room in ${ranks[$i]}; do rank_of[$room]=$i; done
done

# The room of a path below marl/: the longest listed folder it lies in.
room_of() {
    local path=$1 best=
    for room in "${!rank_of[@]}"; do
        if [[ $path == "$room"/* && ${#room} -gt ${#best} ]]; then best=$room; fi
    done
    echo "$best"
}

status=0
cd "$root/marl"
while IFS= read -r file; do
    from=$(room_of "$file")
    if [[ -z $from ]]; then
        echo "marl/$file: in no room (list its folder in tools/check_rooms.sh)"
        status=1
        continue
    fi
    while IFS= read -r included; do
        to=$(room_of "$included")
        if [[ -z $to ]]; then
            echo "marl/$file: includes marl/$included, in no room"
            status=1
        elif [[ $to != "$from" && ${rank_of[$to]} -ge ${rank_of[$from]} ]]; then
            echo "marl/$file ($from) includes marl/$included ($to), a room not below it"
            status=1
        fi
    done < <(sed -n 's/^#include "marl\/\([^"]*\)".*/\1/p' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
exit $status
