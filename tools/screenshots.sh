#!/bin/sh
# Screenshots in docs/screenshots/: the boot caption, the title and both dialogs in
# three languages, and every main view of rooms 0 and 1 on three device profiles.
# Usage: tools/screenshots.sh BUILD_DIR
set -eu
build=$(cd "${1:?build directory}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/docs/screenshots"
work=$(mktemp -d)
server=
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"

. "$top/tools/lib/local-server.sh"
start_server() {  # version
    start_local_server --version "$1"
}

stop_server() {
    kill "$server"; wait "$server" 2>/dev/null || true
}

# play REPLAY NAME-PREFIX NAME-SUFFIX [game options...]: each shot becomes
# PREFIX-<shot>SUFFIX.png, at half size with a 256-colour palette (~130 kB each).
play() {
    replay=$1 prefix=$2 suffix=$3
    shift 3
    rm -rf "$work/data"
    (cd "$work" && "$build/kaloa-beach" --headless --data-dir "$work/data" \
        --config "$work/kaloa.conf" --replay "$top/$replay" "$@")
    for f in "$work"/*.png; do
        ffmpeg -loglevel error -y -i "$f" -filter_complex \
            "scale=iw/2:ih/2:flags=lanczos,split[a][b];[a]palettegen=max_colors=256[p];[b][p]paletteuse=dither=sierra2_4a" \
            "$out/$prefix-$(basename "$f" .png)$suffix.png"
        rm "$f"
    done
}

for lang in ja en fr; do
    start_server 1.0.0
    play tests/screens/replays/boot_to_title.replay screen "-$lang" --lang $lang
    stop_server
    start_server 9.9.9
    play tests/screens/replays/cannot_play.replay outdated "-$lang" --lang $lang
    stop_server
    # The same port, now closed: no connection.
    play tests/screens/replays/cannot_play.replay offline "-$lang" --lang $lang
done

start_server 1.0.0
for profile in a1920:android:1080x1920 a2340:android:1080x2340 ipad:ipad:1536x2048; do
    name=${profile%%:*} rest=${profile#*:}
    for room in 0 1; do
        play tests/escape/replays/walk_room$room.replay "game-$name" "" --lang en \
            --device "${rest%%:*}" --frame "${rest#*:}"
    done
done
stop_server
ls "$out"
