#!/usr/bin/env bash
# A timed fuzzing campaign: builds the libFuzzer targets with clang (address and
# undefined-behaviour sanitizers) in build-fuzz/, then runs every target (or the ones
# named) side by side for SECONDS each, starting from its checked-in seed corpus.
#
#   fuzz/campaign.sh [-t SECONDS] [-m] [TARGET...]
#     -t SECONDS  time per target (default 600)
#     -m          merge the inputs that found new coverage back into fuzz/corpus/<target>
#
# Targets run in libFuzzer's fork mode and go on after a fault, so that one known fault does
# not end the campaign. New inputs collect in build-fuzz/corpus/<target>, faults in
# build-fuzz/artifacts/<target>, each target's log in build-fuzz/logs/<target>.log; the
# summary (runs, coverage, faults grouped by what each one reports) is printed and kept in
# build-fuzz/campaign.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
merge=0
while getopts "t:m" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    m) merge=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

out=build-fuzz
sanitize="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQEV_BUILD_FUZZ=ON -DQEV_BUILD_BENCH=OFF -DQEV_BUILD_DESIGNER=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ninja -C "$out" -t targets all | sed -n 's/^fuzz_\([a-z_]*\): .*/\1/p' | sort -u)
fi
ninja -C "$out" "${targets[@]/#/fuzz_}"

mkdir -p "$out/logs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  seeds=("fuzz/corpus/$t")
  # Real form files from public projects, when the shared corpus is there, as extra seeds.
  corpus="${QEV_CORPUS_DIR:-../shared/corpus/dfm}"
  if { [ "$t" = formfile ] || [ "$t" = formmerge ]; } && [ -d "$corpus" ]; then seeds+=("$corpus"); fi
  # -rss_limit_mb makes a runaway allocation a reported fault rather than a stall.
  "$out/fuzz/fuzz_$t" "$out/corpus/$t" "${seeds[@]}" \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/$t/" >"$out/logs/$t.log" 2>&1 &
done
wait || true

{
  echo "fuzz campaign of $(date -u +%Y-%m-%dT%H:%MZ), ${seconds} s per target, $(nproc) cores, $(clang++ --version | head -1)"
  for t in "${targets[@]}"; do
    last=$(grep -E '^#[0-9]+: cov:' "$out/logs/$t.log" | tail -1 || true)
    runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    cov=$(sed -E 's/.*cov: ([0-9]+).*/\1/' <<<"$last")
    faults=$(find "$out/artifacts/$t" -type f | wc -l)
    printf '%-16s runs %-10s coverage %-6s faults %s\n' "$t" "${runs:-?}" "${cov:-?}" "$faults"
    # What the faults report, counted per kind.
    find "$out/artifacts/$t" -type f -print0 | while IFS= read -r -d '' a; do
      { "$out/fuzz/fuzz_$t" "$a" 2>&1 || true; } |
        grep -m1 -E 'fuzz check failed|ERROR: [A-Za-z]+Sanitizer|runtime error|ERROR: libFuzzer' |
        sed -E 's/^==[0-9]+==//; s/ \(pid [0-9]+\)//' || echo "passes now"
    done | sort | uniq -c | sed 's/^/    /'
  done
} | tee "$out/campaign.txt"

if [ "$merge" -eq 1 ]; then
  for t in "${targets[@]}"; do
    "$out/fuzz/fuzz_$t" -merge=1 "fuzz/corpus/$t" "$out/corpus/$t" >/dev/null 2>&1
  done
fi
