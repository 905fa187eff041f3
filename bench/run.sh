#!/usr/bin/env bash
# Times tollvane on generated quote lists of growing size and compares each
# run with the time that merely copying the same bytes takes.
#
# Usage: bench/run.sh [RUNS]
#   RUNS        timed runs per list size (default 5; also settable as $RUNS)
#   TIME_LIMIT  CPU seconds after which one run of the tool is stopped (default 300)
#   TOLLVANE    binary to time instead of building build/release/tollvane
#
# Lists, reports, results.txt (the table) and runs.txt (every run) are left
# in bench/out/.
set -euo pipefail
export LC_ALL=C

runs=${1:-${RUNS:-5}}
time_limit=${TIME_LIMIT:-300}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/run.sh [RUNS]  (RUNS a positive whole number)" >&2
  exit 2
fi

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$bench_dir")
out=$bench_dir/out
mkdir -p "$out"

earlier=20240301
later=20240315

# Each case: directory name, number of lines, order of the later list.
cases=(
  "n511-reverse 511 reverse"
  "n10000 10000 shuffled"
  "n100000 100000 shuffled"
  "n1000000 1000000 shuffled"
  "n1000000-reverse 1000000 reverse"
)

if [[ -n ${TOLLVANE:-} ]]; then
  tool=$(realpath "$TOLLVANE")
  echo "timing $tool (no build)"
else
  echo "building the release preset (log in bench/out/build.log)"
  if ! (cd "$repo" && cmake --workflow --preset release) >"$out/build.log" 2>&1; then
    tail -n 30 "$out/build.log" >&2
    echo "build failed" >&2
    exit 1
  fi
  # The executable lands beside the top-level build files or in the
  # build tree of src/, depending on how the CMake files place it.
  tool=$repo/build/release/tollvane
  [[ -x $tool ]] || tool=$repo/build/release/src/tollvane
fi
if [[ ! -x $tool ]]; then
  echo "no executable at $tool" >&2
  exit 1
fi

# measure STDOUT CMD...: runs CMD with its standard output sent to STDOUT
# and prints "WALL_SECONDS PEAK_RSS_KB EXIT_STATUS".
# Wall time comes from bash's microsecond clock because GNU time only
# reports it to 10 ms; peak RSS comes from GNU time when it is installed and
# from the rusage of a small Python wrapper otherwise.  The time limit is a
# CPU-time rlimit rather than timeout(1), which would add a process start
# (about a millisecond here) to every figure; a run past it is killed by
# SIGXCPU or SIGKILL.
stats_file=$out/.stats
if [[ -x /usr/bin/time ]]; then
  measure() {
    local dest=$1 start end status=0
    shift
    start=$EPOCHREALTIME
    (ulimit -t "$time_limit" && exec /usr/bin/time -f '%M' -o "$stats_file" "$@" >"$dest") || status=$?
    end=$EPOCHREALTIME
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }') $(tail -n 1 "$stats_file") $status"
  }
  rss_source="GNU time"
else
  measure() {
    local dest=$1
    shift
    python3 - "$dest" "$time_limit" "$@" <<'PY'
import os, resource, sys, time
dest, limit, cmd = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
fd = os.open(dest, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
start = time.perf_counter()
pid = os.fork()
if pid == 0:
    try:
        os.dup2(fd, 1)
        resource.setrlimit(resource.RLIMIT_CPU, (limit, limit))
        os.execvp(cmd[0], cmd)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
wall = time.perf_counter() - start
code = os.waitstatus_to_exitcode(status)
# ru_maxrss is in kilobytes on Linux.
print(f"{wall:.6f} {usage.ru_maxrss} {code if code >= 0 else 128 - code}")
PY
  }
  rss_source="getrusage"
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g | tail -n 1; }

# The wrapper's own cost, in every figure below: runs of `true`.  Its peak
# RSS is the least that any run can show, since the forked wrapper's image
# counts until the exec (a few MiB for a Python fork, about 1.5 for GNU time);
# a figure not above it says only that the tool stayed below it.
for ((r = 0; r < runs; r++)); do measure /dev/null true; done >"$out/.baseline"
overhead=$(cut -d' ' -f1 "$out/.baseline" | median)
rss_floor=$(cut -d' ' -f2 "$out/.baseline" | maximum)

results=$out/results.txt
raw=$out/runs.txt
echo "# size  run  tool_seconds  tool_peak_rss_kb  tool_status  floor_seconds" >"$raw"
{
  echo "tollvane benchmark: $runs runs per size, medians; peak RSS from $rss_source"
  echo "binary: $tool"
  printf '%-18s %9s %10s %10s %7s %10s %9s  %s\n' \
    "lines (order)" "N" "tool s" "floor s" "ratio" "us/line" "RSS MiB" "note"
} >"$results"
cat "$results"

declare -A per_line
for case in "${cases[@]}"; do
  read -r name lines order <<<"$case"
  dir=$out/$name
  rm -rf "$dir"
  mode=()
  [[ $order == reverse ]] && mode=(--reverse)
  python3 "$bench_dir/make_lists.py" "$dir" "$lines" "${mode[@]}" --earlier "$earlier" --later "$later"

  tool_times=() floor_times=() rss=() note=""
  cd "$dir"
  for ((r = 0; r < runs; r++)); do
    # Each timed run starts with no dirty pages left by the one before, so
    # that writeback of earlier output does not land in later figures.
    sync
    read -r wall kb status < <(measure /dev/null "$tool" "$earlier" "$later")
    if [[ $status == 152 || $status == 137 ]]; then
      note="stopped after ${time_limit} s of CPU"
      break
    fi
    [[ $status != 0 ]] && note="exit status $status"
    tool_times+=("$wall") rss+=("$kb")
    # The I/O floor: read both lists and both reports as the tool left them
    # and write them to one file in the same directory.
    sync
    read -r wall _ _ < <(measure floor.out cat "$earlier" "$later" TOLLVANE.PRN tollvane.html)
    floor_times+=("$wall")
    echo "$name $((r + 1)) ${tool_times[-1]} $kb $status $wall" >>"$raw"
  done
  rm -f floor.out
  cd "$out"

  if ((${#tool_times[@]} == 0)); then
    printf '%-18s %9d %10s %10s %7s %10s %9s  %s\n' \
      "$lines ($order)" "$lines" ">$time_limit" - - - - "$note" | tee -a "$results"
    continue
  fi
  tool_s=$(printf '%s\n' "${tool_times[@]}" | median)
  floor_s=$(printf '%s\n' "${floor_times[@]}" | median)
  rss_kb=$(printf '%s\n' "${rss[@]}" | maximum)
  per_line[$name]=$(awk -v t="$tool_s" -v n="$lines" 'BEGIN { printf "%.6f", t / n * 1e6 }')
  [[ ${#tool_times[@]} -lt $runs && -z $note ]] && note="${#tool_times[@]} runs"
  awk -v c="$lines ($order)" -v n="$lines" -v t="$tool_s" -v f="$floor_s" -v p="${per_line[$name]}" \
      -v m="$rss_kb" -v floor="$rss_floor" -v note="$note" 'BEGIN {
        rss = m > floor ? sprintf("%.1f", m / 1024) : sprintf("<=%.1f", floor / 1024)
        printf "%-18s %9d %10.4f %10.4f %7.2f %10.3f %9s  %s\n", c, n, t, f, (f > 0 ? t / f : 0), p, rss, note
      }' | tee -a "$results"
done

growth() {
  local label=$1 big=$2
  if [[ -n ${per_line[$big]:-} && -n ${per_line[n10000]:-} ]]; then
    awk -v a="${per_line[$big]}" -v b="${per_line[n10000]}" -v l="$label" \
      'BEGIN { printf "growth ratio, time per line %s / 10000: %.2f\n", l, a / b }'
  else
    echo "growth ratio, time per line $label / 10000: not measured (a run was stopped)"
  fi
}
{
  echo
  growth "1000000 (shuffled)" n1000000
  growth "1000000 (reverse)" n1000000-reverse
  awk -v o="$overhead" -v m="$rss_floor" \
    'BEGIN { printf "a run of true measures %.4f s (part of every time) and %.1f MiB (the least RSS shown)\n", o, m / 1024 }'
} | tee -a "$results"
exit 0
