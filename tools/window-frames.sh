#!/bin/sh
# Frame times of the game in a window at turns and room moves: the game runs under Xvfb
# with KALOA_FRAME_STATS=1 and is played by xdotool (a continued game in view 12: four
# turns right, four left, then four times through the door to view 30 and back). Prints
# each action with the frames over 33 ms it brought, then the 5 s statistics.
# Usage: tools/window-frames.sh BUILD_DIR [DISPLAY_NUMBER]   (needs Xvfb and xdotool)
set -eu
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
build=$(cd "${1:?build directory}" && pwd)
display=":${2:-73}"
work=$(mktemp -d)
server= xvfb= game=
trap 'kill $game $server $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb "$display" -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
. "$(dirname "$0")/lib/local-server.sh"
start_local_server

# A continued game standing in view 12.
printf '%s\n' "store-int PlayedOnce 1" "store-int LastRroomID 1" "store-int LastDirID 2" \
    "store-int 01stationEqOpen 1" "until-scene KelTop 10" |
    "$build/kaloa-beach" --headless --data-dir "$work/data" --config "$work/kaloa.conf" --replay - >/dev/null

log="$work/frames.log"
DISPLAY=$display SDL_AUDIODRIVER=dummy KALOA_FRAME_STATS=1 "$build/kaloa-beach" --data-dir "$work/data" \
    --config "$work/kaloa.conf" --window-scale 0.45 >"$log" 2>&1 &
game=$!
sleep 5
window=$(DISPLAY=$display xdotool search --pid "$game" --onlyvisible | head -1)
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"

# act FX FY NAME SECONDS: a click at a fraction of the window, then a wait.
act() {
    before=$(wc -l <"$log")
    DISPLAY=$display xdotool mousemove "$(awk "BEGIN{print int($X + $WIDTH * $1)}")" \
        "$(awk "BEGIN{print int($Y + $HEIGHT * $2)}")" click 1
    sleep "$4"
    echo "$3: $(tail -n +"$((before + 1))" "$log" | sed -n 's/^slow frame at [0-9.]* s: //p' | tr '\n' ' ')"
}
act 0.5 0.669 continue 4
for _ in 1 2 3 4; do act 0.93 0.95 "turn right" 1.2; done
for _ in 1 2 3 4; do act 0.07 0.95 "turn left" 1.2; done
for _ in 1 2 3 4; do
    act 0.633 0.49 "move to 30" 2.2
    act 0.5 0.95 "back to 12" 2.2
done
kill "$game"
wait "$game" 2>/dev/null || true
game=
grep '^frames' "$log"
