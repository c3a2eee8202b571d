#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a given time each, as many
# at once as there are cores, and prints one line of figures per harness. Usage: run_fuzzers.sh BUILD SECONDS
# The working corpus grows in BUILD/corpus/<target>; seeds (made by the
# station's own writers) and the kept crash inputs of fuzz/regressions are
# read as well. A crash, a leak, undefined behaviour, a broken rule or an
# input that takes over 10 s leaves its input in BUILD/crashes and fails.
set -uo pipefail
build=${1:?build folder}
seconds=${2:?seconds per harness}
here=$(cd "$(dirname "$0")" && pwd)

"$build/fuzz/tavrilo-fuzz-seeds" "$build/seeds" || exit 1
mkdir -p "$build/crashes" "$build/logs"
summary="$build/fuzz-summary.txt"
# Harnesses run side by side, one a core: each gets its seconds of a core.
jobs=${FUZZ_JOBS:-$(nproc)}

# Runs one harness and leaves its line of figures in BUILD/logs/NAME.result.
fuzz_one() {
  harness=$1
  name=${harness##*/fuzz_}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus" "$build/seeds/$name")
  [ -d "$here/regressions/$name" ] && dirs+=("$here/regressions/$name")
  log="$build/logs/$name.log"
  "$harness" -max_total_time="$seconds" -timeout=10 -max_len=8192 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" "${dirs[@]}" >"$log" 2>&1
  rc=$?
  stat() { grep -m1 "^stat::$1:" "$log" | awk '{print $2}'; }
  result=ok
  [ $rc -ne 0 ] && result="FAILED (see $log)"
  printf '%-18s %12s %10s %8s %8s %s\n' "$name" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$(ls "$corpus" | wc -l)" "$(stat peak_rss_mb)" "$result" \
    >"$build/logs/$name.result"
}

printf '%-18s %12s %10s %8s %8s %s\n' harness executions exec/s corpus rss_mb result | tee "$summary"
harnesses=()
for harness in "$build"/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  harnesses+=("$harness")
  rm -f "$build/logs/${harness##*/fuzz_}.result"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  fuzz_one "$harness" &
done
wait
failed=0
for harness in "${harnesses[@]}"; do
  result="$build/logs/${harness##*/fuzz_}.result"
  if [ -f "$result" ]; then
    tee -a "$summary" <"$result"
    grep -q ' ok$' "$result" || failed=1
  else
    echo "${harness##*/fuzz_}: no result" | tee -a "$summary"
    failed=1
  fi
done
exit $failed
