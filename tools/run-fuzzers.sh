#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds, a few at a time.
# Usage: tools/run-fuzzers.sh BUILD SECONDS JOBS [TARGET...]
# Each target keeps its corpus in BUILD/fuzz/corpus/<target> (seeded from
# tests/fuzz/seeds/<target>) and writes a crash, hang or leak to BUILD/fuzz/findings/<target>/;
# its log is BUILD/fuzz/<target>.log. Exits non-zero when any target found something.
set -uo pipefail
build=$1 seconds=$2 jobs=$3
shift 3
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
out="$build/fuzz"
mkdir -p "$out"
run() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  [ -d "$root/tests/fuzz/seeds/$t" ] && cp -n "$root/tests/fuzz/seeds/$t"/* "$out/corpus/$t"/ 2>/dev/null
  ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/$t" "$out/corpus/$t" \
    -dict="$root/tests/fuzz/json.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$out/findings/$t/" >"$out/$t.log" 2>&1
  local rc=$?
  if [ $rc -eq 0 ]; then echo "$t: no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$') runs)"
  else echo "$t: FINDING (exit $rc), see $out/$t.log and $out/findings/$t/"; fi
  return $rc
}
failed=0
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=1; done
  run "$t" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
exit $failed
