#!/bin/sh
# Peak resident memory of the room walks, in KiB as /usr/bin/time reports it.
# bench/memory/walk-rss.sh BUILD_DIR [RUNS]   (from the source tree; RUNS defaults to 3)
# Each run starts from an empty data directory against a kaloa-server on a free port.
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
. "$src/tools/lib/local-server.sh"
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
start_local_server --content "$build/Resources/server"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for walk in walk_room0 walk_room1; do
    line="$walk:"
    for _ in $(seq "$runs"); do
        rm -rf "$work/data" "$work/shots" && mkdir -p "$work/shots"
        (cd "$work/shots" && /usr/bin/time -f %M -o "$work/rss" "$build/kaloa-beach" --headless --lang en \
            --data-dir "$work/data" --config "$work/kaloa.conf" \
            --replay "$src/tests/escape/replays/$walk.replay" >/dev/null 2>"$work/walk.log") ||
            { echo "$walk failed:" >&2; tail -5 "$work/walk.log" >&2; exit 1; }
        line="$line $(cat "$work/rss")"
    done
    echo "$line"
done
