#!/bin/sh
# Peak resident memory of replays, in KiB as /usr/bin/time reports it.
# bench/memory/walk-rss.sh BUILD_DIR [RUNS [REPLAY...]]   (from the source tree)
# RUNS defaults to 3, the replays to the two room walks. A replay is named without
# ".replay" and looked for in tests/escape/replays/, then here ("opening": title,
# new game, the opening movie, the beach).
# Each run starts from an empty data directory against a kaloa-server on a free port.
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR [RUNS [REPLAY...]]}" && pwd)
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- walk_room0 walk_room1
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
. "$src/tools/lib/local-server.sh"
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
start_local_server --content "$build/Resources/server"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for walk in "$@"; do
    replay=$src/tests/escape/replays/$walk.replay
    [ -f "$replay" ] || replay=$src/bench/memory/$walk.replay
    [ -f "$replay" ] || { echo "no replay named $walk" >&2; exit 1; }
    line="$walk:"
    for _ in $(seq "$runs"); do
        rm -rf "$work/data" "$work/shots" && mkdir -p "$work/shots"
        (cd "$work/shots" && /usr/bin/time -f %M -o "$work/rss" "$build/kaloa-beach" --headless --lang en \
            --data-dir "$work/data" --config "$work/kaloa.conf" \
            --replay "$replay" >/dev/null 2>"$work/walk.log") ||
            { echo "$walk failed:" >&2; tail -5 "$work/walk.log" >&2; exit 1; }
        line="$line $(cat "$work/rss")"
    done
    echo "$line"
done
