#!/usr/bin/env bash
# Frame time of two look_bench builds (e.g. the game before the look and now) on a shared
# machine: both pinned to the same cores, run in alternating rounds, medians compared.
#   scripts/compare-look-bench.sh OLD_LOOK_BENCH NEW_LOOK_BENCH [rounds] [cores]
# Two measures, each a median over the rounds (every round is one short benchmark run):
#   single: the whole frame on one thread (LP_NUM_THREADS=0: llvmpipe rasterises on the
#           calling thread), the CPU time of all the frame's work; little moved by other load.
#   threads: the frame's wall time with llvmpipe's threads on the pinned cores, what a player
#           on software GL waits for; moved by whatever else runs on those cores.
set -euo pipefail
old=${1:?usage: compare-look-bench.sh OLD NEW [rounds] [cores]}
new=${2:?usage: compare-look-bench.sh OLD NEW [rounds] [cores]}
rounds=${3:-7}
cores=${4:-2-5}
ncores=$(( $(echo "$cores" | awk -F- '{print ($2 == "" ? 1 : $2 - $1 + 1)}') ))
export SDL_AUDIODRIVER=dummy
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {  # binary threads column -> milliseconds
    LP_NUM_THREADS=$2 taskset -c "$cores" "$1" --benchmark_filter='BM_LookFrame30' \
        --benchmark_min_time=1 2>/dev/null | awk -v col="$3" '/^BM_LookFrame30/ {print $col}'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= rounds; ++i)); do
    # Alternate which build goes first, so a drift in load favours neither.
    if ((i % 2)); then order="old new"; else order="new old"; fi
    for which in $order; do
        bin=$old
        [ "$which" = new ] && bin=$new
        run "$bin" 0 4 >>"$out/$which.single"
        run "$bin" "$ncores" 2 >>"$out/$which.threads"
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
for m in single threads; do
    o=$(median "$out/old.$m")
    n=$(median "$out/new.$m")
    printf '%-8s old %6.1f ms  new %6.1f ms  ratio %.2f   (old runs: %s; new runs: %s)\n' "$m" "$o" "$n" \
        "$(awk -v n="$n" -v o="$o" 'BEGIN {print n / o}')" "$(sort -g "$out/old.$m" | tr '\n' ' ')" \
        "$(sort -g "$out/new.$m" | tr '\n' ' ')"
done
