# shellcheck shell=bash
# Sourced by the install checks, after tools/practice_port.sh.
# play_team_report_match PRACTICE_SERVER COACH DIR: plays a short synchronous match on 127.0.0.1
# between the given practice server and the example coach of examples/team_report_coach. Fails
# unless the coach ends with status 0 and its report shows what the server did: the ten field
# players' types it assigned, every hidden change of the opponents, the types it announced as the
# last table the server accepted, the say messages it heard counted by kind as the server's players
# said them, and no line of the framework's own (they are turned off).
play_team_report_match() {
    local server=$1 coach=$2 dir=$3
    mkdir -p "$dir"
    timeout 60 "$server" --port 0 --synch --seed 4 --verbose --idle_timeout 5 --truth "$dir/truth.txt" \
        --said "$dir/said.txt" >"$dir/server.out" 2>"$dir/server.err" &
    local server_pid=$! port status=0
    port=$(practice_port "$dir/server.out" "$dir/server.err" play_team_report_match) || return 1
    timeout 60 "$coach" --host 127.0.0.1 --port "$port" >"$dir/coach.out" 2>"$dir/coach.err" || status=$?
    wait "$server_pid" || true

    if [ "$status" -ne 0 ]; then
        echo "play_team_report_match: the coach ended with status $status" >&2
        cat "$dir/coach.err" >&2
        return 1
    fi
    if grep -q ' coach: finished\.$\|libmarl' "$dir/coach.out"; then
        echo "play_team_report_match: the framework's report lines were not turned off" >&2
        return 1
    fi
    # own types: the truth's changes of side l, as the coach's events saw them
    awk '$2 == "l" { print "our player " $3 " changed type to " $4 " at " $1 }' "$dir/truth.txt" | sort \
        >"$dir/expected_types.txt"
    grep '^our player ' "$dir/coach.out" | sort >"$dir/reported_types.txt"
    awk '$2 == "r" { print "their player " $3 " changed type at " $1 }' "$dir/truth.txt" | sort \
        >>"$dir/expected_types.txt"
    grep '^their player .* changed type at ' "$dir/coach.out" | sort >>"$dir/reported_types.txt"
    if ! diff -u <(sort "$dir/expected_types.txt") <(sort "$dir/reported_types.txt") >&2; then
        echo "play_team_report_match: the type change events differ from the server's truth" >&2
        return 1
    fi
    local said announced entry
    said=" $(sed -n 's/^practice_server: \[[0-9]*, [0-9]*\] l (say (freeform "(player_types \(.*\))")) -> (ok say)$/\1/p' \
        "$dir/server.out" | tail -n 1 | sed 's/)(/ /g; s/[()]//g; s/\([0-9][0-9]*\) \(-*[0-9][0-9]*\)/\1:\2/g') "
    announced=$(sed -n 's/^opponent types announced: //p' "$dir/coach.out")
    if [ -z "$announced" ] || ! grep -q '^say messages heard by kind:' "$dir/coach.out"; then
        echo "play_team_report_match: no report at the end" >&2
        return 1
    fi
    # every type the coach holds as announced was in the last table the server took (a
    # type unknown since, -1, is kept without a word)
    for entry in $announced; do
        case $entry in
            *:-1) ;;
            *) [[ $said == *" $entry "* ]] || {
                   echo "play_team_report_match: $entry announced, but the last table said was:$said" >&2
                   return 1
               } ;;
        esac
    done
    # what the own players said, by kind: each message read up to the first kind the standard
    # parsers leave out (stamina s, recovery r), as the coach reads it
    awk '
        BEGIN {
            n = split("b6 p10 i3 g5 o2 d2 w1 h4 D4 G10 P4 B10", kinds, " ")
            for (k = 1; k <= n; k++) length_of[substr(kinds[k], 1, 1)] = substr(kinds[k], 2) + 0
        }
        $2 == "l" {
            text = $0
            sub(/^[0-9]+ l [0-9]+ /, "", text)
            for (at = 1; at <= length(text); at += size) {
                kind = substr(text, at, 1)
                if (kind in length_of) size = length_of[kind]
                else if (kind ~ /[1-9]/) size = kind + 1
                else break
                said[kind]++
            }
        }
        END { for (kind in said) print kind "=" said[kind] }' "$dir/said.txt" | LC_ALL=C sort >"$dir/said_kinds.txt"
    sed -n 's/^say messages heard by kind: *//p' "$dir/coach.out" | tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort \
        >"$dir/heard_kinds.txt"
    if [ ! -s "$dir/said_kinds.txt" ] || ! diff -u "$dir/said_kinds.txt" "$dir/heard_kinds.txt" >&2; then
        echo "play_team_report_match: the say messages heard by kind differ from what the players said" >&2
        return 1
    fi
    echo "the team report coach played: $(grep -c '^our player ' "$dir/coach.out") types assigned," \
        "announced $announced, heard $(tr '\n' ' ' <"$dir/heard_kinds.txt")"
}
