#!/usr/bin/env bash
# Builds the fuzz targets with clang + libFuzzer + ASan/UBSan and runs the
# protocol decoder fuzzer, then the bot record fuzzer, each for the given time:
# fuzz/run.sh [seconds, default 600] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGAME_BUILD_FUZZ=ON \
  -DGAME_BUILD_RENDER=OFF -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target fuzz_decoder fuzz_bot_record
# Corpora grow under build/ (ignored by git), never next to the seeds.
mkdir -p build/fuzz/corpus build/fuzz/corpus_bot
build/fuzz/fuzz/fuzz_decoder -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 "$@" build/fuzz/corpus fuzz/seeds
exec build/fuzz/fuzz/fuzz_bot_record -max_total_time="$seconds" -max_len=512 \
  -print_final_stats=1 "$@" build/fuzz/corpus_bot fuzz/seeds_bot
