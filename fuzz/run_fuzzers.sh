#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a given time each and
# prints one line of figures per harness. Usage: run_fuzzers.sh BUILD SECONDS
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
printf '%-18s %12s %10s %8s %8s %s\n' harness executions exec/s corpus rss_mb result | tee "$summary"
failed=0
for harness in "$build"/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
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
  if [ $rc -ne 0 ]; then result="FAILED (see $log)"; failed=1; fi
  printf '%-18s %12s %10s %8s %8s %s\n' "$name" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$(ls "$corpus" | wc -l)" "$(stat peak_rss_mb)" "$result" | tee -a "$summary"
done
exit $failed
