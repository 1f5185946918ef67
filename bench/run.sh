#!/usr/bin/env bash
# Builds the benchmarks with the default preset, runs them (each peer in the same run) and
# writes bench/results.json and bench/README.md with the figures and the ratios to each peer;
# then measures our text against the corpus's self-sizing labels (qev_font_fit) into
# bench/font_fit.txt, which the README shows too.
#   bench/run.sh [extra Google Benchmark arguments, e.g. --benchmark_filter=Field]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target qev_bench qev_font_fit
start=$(cut -d' ' -f1-3 /proc/loadavg)
QT_QPA_PLATFORM=offscreen build/bench/qev_bench \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out=bench/results.json --benchmark_out_format=json "$@"
corpus=${QEV_CORPUS_DIR:-../shared/corpus/dfm}
build/bench/qev_font_fit "$corpus" > bench/font_fit.txt
load="$start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end; niceness $(nice)"
python3 bench/report.py bench/results.json "$load" "bench/run.sh${*:+ $*}" > bench/README.md
echo "wrote bench/README.md"
