#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time each, a few at once.
#   fuzz/run.sh <build-dir> [seconds-per-target=60] [parallel=4] [target ...]
# Seeds come from make_seeds.py; each target's corpus grows in <build>/fuzz-corpus/<name>
# and findings land in <build>/fuzz-findings/<name>/. Exit status 1 when any target
# found something.
set -uo pipefail
build=${1:?build folder}
build=$(cd "$build" && pwd) || { echo "fuzz: no build folder $1" >&2; exit 2; }
secs=${2:-60}
par=${3:-4}
shift $(( $# < 3 ? $# : 3 ))
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$bin"/fuzz_*; do [ -x "$t" ] && targets+=("$(basename "$t" | sed 's/^fuzz_//')"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $bin" >&2; exit 2; }

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
python3 "$here/make_seeds.py" "$seeds"

run_one() {
  local name=$1 corpus="$build/fuzz-corpus/$1" out="$build/fuzz-findings/$1"
  mkdir -p "$corpus" "$out"
  [ -d "$seeds/$name" ] && cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null
  ( cd "$out" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      QT_QPA_PLATFORM=offscreen \
      "$bin/fuzz_$name" -max_total_time="$secs" -timeout=30 -rss_limit_mb=2560 -max_len=16384 \
      -print_final_stats=1 "$corpus" > /dev/null 2> "$out/log.txt" )
  local rc=$?
  local execs; execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log.txt" | grep -o '[0-9]*$')
  if [ $rc -eq 0 ]; then
    echo "fuzz_$name: ok, ${secs}s, ${execs:-?} runs"
  else
    echo "fuzz_$name: FINDING (exit $rc), see $out/log.txt"
    grep -m3 -E 'ERROR:|SUMMARY:|runtime error' "$out/log.txt" | sed 's/^/    /'
  fi
  return $rc
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$par" ]; do wait -n || true; done
  run_one "$t" > "$build/fuzz-$t.result" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$build/fuzz-${names[$i]}.result"
done
exit $status
