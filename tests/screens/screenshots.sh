#!/bin/sh
# Screenshots of the boot caption, the title and both dialogs in three languages,
# written to docs/screenshots/. Usage: tests/screens/screenshots.sh BUILD_DIR
set -eu
build=$(cd "${1:?build directory}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../docs/screenshots"
work=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"

start_server() {  # version -> sets $server and $port
    "$build/kaloa-server" --port 0 --version "$1" --inbox "$work/inbox" >"$work/server.log" &
    server=$!
    for _ in $(seq 50); do
        port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/server.log")
        [ -n "$port" ] && return 0
        sleep 0.1
    done
    echo "server did not start" >&2
    exit 1
}

play() {  # lang replay prefix
    rm -rf "$work/data"
    (cd "$work" && "$build/kaloa-beach" --headless --lang "$1" --data-dir "$work/data" \
        --config "$work/kaloa.conf" --replay "$here/replays/$2")
    # Half size with a 256-colour palette keeps each picture near 130 kB.
    for f in "$work"/*.png; do
        ffmpeg -loglevel error -y -i "$f" -filter_complex \
            "scale=540:960:flags=lanczos,split[a][b];[a]palettegen=max_colors=256[p];[b][p]paletteuse=dither=sierra2_4a" \
            "$out/$3-$(basename "$f" .png)-$1.png"
        rm "$f"
    done
}

for lang in ja en fr; do
    start_server 1.0.0
    echo "version_url = http://127.0.0.1:$port/app/kaloa/xmldata.xml" >"$work/kaloa.conf"
    play $lang boot_to_title.replay screen
    kill $server; wait $server 2>/dev/null || true

    start_server 9.9.9
    echo "version_url = http://127.0.0.1:$port/app/kaloa/xmldata.xml" >"$work/kaloa.conf"
    play $lang cannot_play.replay outdated
    kill $server; wait $server 2>/dev/null || true
    # The same port, now closed: no connection.
    play $lang cannot_play.replay offline
done
ls "$out"
