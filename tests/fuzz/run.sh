#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz target for SECONDS seconds
# (default 30), all at once, each on a scratch copy of its seed corpus under
# build/fuzz/runs, so that the committed corpus never grows. Fails when any
# target finds a crash, a mismatch, a leak or a timeout; the input that did
# it is left in build/fuzz/runs/TARGET/artifacts.
#
# Usage: bash tests/fuzz/run.sh [SECONDS]
set -euo pipefail

seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: bash tests/fuzz/run.sh [SECONDS]" >&2
  exit 2
fi

cd "$(dirname "$0")/../.."
root="$PWD"
targets=(fuzz_quote_list fuzz_numbers fuzz_escape fuzz_run fuzz_delimited_list)

cmake --preset fuzz
cmake --build --preset fuzz

runs="$root/build/fuzz/runs"
rm -rf "$runs"
pids=()
for target in "${targets[@]}"; do
  work="$runs/$target"
  mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
  cp "$root/tests/fuzz/corpus/$target/"* "$work/corpus/"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$work/artifacts/")
  [ -f "$root/tests/fuzz/dict/$target.dict" ] && options+=(-dict="$root/tests/fuzz/dict/$target.dict")
  # fuzz_run keeps its lists and reports in a directory under TMPDIR.
  TMPDIR="$work/tmp" "$root/build/fuzz/tests/fuzz/$target" "${options[@]}" "$work/corpus" \
    >"$work/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  work="$runs/$target"
  status=0
  wait "${pids[$i]}" || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]*' "$work/log" | tail -n 1 || true)
  artifacts=$(find "$work/artifacts" -type f | sort)
  if [ "$status" -ne 0 ] || [ -n "$artifacts" ]; then
    failed=1
    echo "$target: FAILED (exit status $status) after ${executions:-?} executions"
    grep -E 'MISMATCH|ERROR: |SUMMARY: |runtime error' "$work/log" | head -n 20 || true
    [ -n "$artifacts" ] && echo "  input kept in: $artifacts"
    echo "  log: $work/log"
  else
    echo "$target: ok, ${executions:-?} executions in ${seconds} s, ${coverage:-cov: ?}, corpus $(ls "$work/corpus" | wc -l) inputs"
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found a failure"
  exit 1
fi
echo "fuzzing found nothing"
