#!/usr/bin/env bash
# The build's job counts follow the cores it may run on, and KALOA_JOBS only lowers
# them: ./kaloa (compiles and tests) and the asset driver's worker pool.
set -euo pipefail
root="$1" python="${2:-python3}"
if [ "$(nproc)" -lt 2 ]; then echo "needs two cores to tell"; exit 0; fi
fails=0
expect() {  # what, got, wanted
    if [ "$2" != "$3" ]; then echo "$1: $2 jobs, wanted $3"; fails=1; fi
}
driver="import sys; sys.path.insert(0, '$root/tools/assetgen'); import assetgen; print(assetgen.default_jobs())"
expect "kaloa on one core" "$(taskset -c 0 env -u KALOA_JOBS "$root/kaloa" jobs)" 1
expect "kaloa on two cores, KALOA_JOBS=4" "$(taskset -c 0,1 env KALOA_JOBS=4 "$root/kaloa" jobs)" 2
expect "kaloa on two cores, KALOA_JOBS=1" "$(taskset -c 0,1 env KALOA_JOBS=1 "$root/kaloa" jobs)" 1
expect "kaloa on two cores, KALOA_JOBS=junk" "$(taskset -c 0,1 env KALOA_JOBS=junk "$root/kaloa" jobs)" 2
expect "asset driver on two cores" "$(taskset -c 0,1 env -u KALOA_JOBS "$python" -c "$driver")" 2
expect "asset driver on two cores, KALOA_JOBS=4" "$(taskset -c 0,1 env KALOA_JOBS=4 "$python" -c "$driver")" 2
expect "asset driver on two cores, KALOA_JOBS=1" "$(taskset -c 0,1 env KALOA_JOBS=1 "$python" -c "$driver")" 1
exit "$fails"
