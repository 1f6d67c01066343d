# Sourced by the tools' scripts: a kaloa-server on a free port for one run.
# start_local_server [kaloa-server options...] needs $build and $work; it sets $server
# (the pid) and $port and writes $work/kaloa.conf pointing the game's addresses at it.
start_local_server() {
    "$build/kaloa-server" --port 0 --inbox "$work/inbox" "$@" >"$work/server.log" 2>&1 &
    server=$!
    port=
    for _ in $(seq 50); do
        port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/server.log")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "server did not start" >&2; exit 1; }
    # Every address of the game's server, so that no page or movie goes to the default port.
    {
        echo "version_url = http://127.0.0.1:$port/app/kaloa/xmldata.xml"
        for key in movie_server walkthrough_url; do echo "$key = http://127.0.0.1:$port"; done
        echo "bug_report_url = http://127.0.0.1:$port/forms/bug/"
        echo "request_url = http://127.0.0.1:$port/forms/request/"
    } >"$work/kaloa.conf"
}
