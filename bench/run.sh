#!/usr/bin/env bash
# Times tollvane on generated quote lists of growing size, pair by pair
# against an I/O floor that makes the tool's reads and writes and computes
# nothing (bench/io_floor.cc), and against copying the same bytes with cat.
#
# Usage: bench/run.sh [RUNS]
#   RUNS        timed runs per list (default 5; also settable as $RUNS)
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

# Each case: directory name, number of lines, order of the later list, codes.
cases=(
  "n511-reverse 511 reverse random"
  "n10000-numbered 10000 shuffled numbered"
  "n10000-random 10000 shuffled random"
  "n100000-numbered 100000 shuffled numbered"
  "n100000-random 100000 shuffled random"
  "n1000000-numbered 1000000 shuffled numbered"
  "n1000000-random 1000000 shuffled random"
  "n1000000-reverse 1000000 reverse random"
)

# shellcheck source=find_tool.sh
source "$bench_dir/find_tool.sh"

# The floor is linked statically like the release build of the tool, so
# that both start up alike.
floor=$out/io_floor
if ! g++ -std=c++20 -O2 -static -Wall -Wextra -o "$floor" "$bench_dir/io_floor.cc" >"$out/floor_build.log" 2>&1; then
  cat "$out/floor_build.log" >&2
  echo "building the I/O floor failed" >&2
  exit 1
fi

# Extra files: when the binary knows --page and --csv, the million-line
# lists are also timed with both.
options=(--page=page.html --csv=rows.csv)
if "$tool" --help 2>/dev/null | grep -q -- --csv; then
  with_options=yes
else
  with_options=no
fi
# --check: when the binary knows it, the million-line lists are also timed
# with it, its findings on standard error discarded.
if "$tool" --help 2>/dev/null | grep -q -- --check; then
  with_check=yes
else
  with_check=no
fi

# measure STDOUT CMD...: runs CMD with its standard output sent to STDOUT
# and prints "WALL_SECONDS PEAK_RSS_KB EXIT_STATUS CPU_SECONDS" (user and
# system time of all its threads).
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
    (ulimit -t "$time_limit" && exec /usr/bin/time -f '%M %U %S' -o "$stats_file" "$@" >"$dest") || status=$?
    end=$EPOCHREALTIME
    read -r kb user sys < <(tail -n 1 "$stats_file")
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }') $kb $status" \
      "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')"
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
print(f"{wall:.6f} {usage.ru_maxrss} {code if code >= 0 else 128 - code} {usage.ru_utime + usage.ru_stime:.2f}")
PY
  }
  rss_source="getrusage"
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", (b > 0 ? a / b : 0) }'; }

# The wrapper's own cost, in every figure below: runs of `true`.  Its peak
# RSS is the least that any run can show, since the forked wrapper's image
# counts until the exec (a few MiB for a Python fork, about 1.5 for GNU time);
# a figure not above it says only that the tool stayed below it.
for ((r = 0; r < runs; r++)); do measure /dev/null true; done >"$out/.baseline"
overhead=$(cut -d' ' -f1 "$out/.baseline" | median)
rss_floor=$(cut -d' ' -f2 "$out/.baseline" | maximum)

# The ranking table of tollvane.html ends with this; the bytes before it are
# written during the walk over the later list, the movers table after it.
ranking_end='</TABLE><HR align="center" width="87%">'

results=$out/results.txt
raw=$out/runs.txt
echo "# case  run  tool_s  tool_peak_rss_kb  tool_status  floor_s  cat_s  options_s  check_s  cpu_s  one_worker_s" \
  "one_worker_cpu_s  floor_options_s" >"$raw"
row_format='%-29s %10s %9s %8s %8s %8s %8s %8s  %s\n'
{
  echo "tollvane benchmark: $runs runs per list, medians; peak RSS from $rss_source"
  echo "binary: $tool"
  printf "$row_format" "lines (order, codes)" "tool s" "floor s" "x floor" "cat s" "x cat" \
    "us/line" "RSS MiB" "note"
} >"$results"
cat "$results"

declare -A per_line
option_rows=()
worker_rows=()
check_rows=()
for case in "${cases[@]}"; do
  read -r name lines order codes <<<"$case"
  dir=$out/$name
  rm -rf "$dir"
  mode=(--codes "$codes")
  [[ $order == reverse ]] && mode+=(--reverse)
  python3 "$bench_dir/make_lists.py" "$dir" "$lines" "${mode[@]}" --earlier "$earlier" --later "$later"
  label="$lines ($order, $codes)"
  time_options=no
  [[ $with_options == yes && $lines == 1000000 ]] && time_options=yes
  time_check=no
  [[ $with_check == yes && $lines == 1000000 ]] && time_check=yes

  cd "$dir"
  # One untimed run first: it leaves the reports whose sizes the floor
  # writes, and every timed run after it overwrites files of the same size
  # (which costs more than creating them, at a million lines).  The floor
  # and cat get an untimed run each for the same reason.
  read -r _ _ status _ < <(measure /dev/null "$tool" "$earlier" "$later")
  if [[ $status != 0 ]]; then
    printf "$row_format" "$label" - - - - - - - "exit status $status" | tee -a "$results"
    cd "$out"
    continue
  fi
  text_bytes=$(stat -c %s TOLLVANE.PRN)
  html_bytes=$(stat -c %s tollvane.html)
  walk_bytes=$(grep -obaF -m1 -- "$ranking_end" tollvane.html | cut -d: -f1 || true)
  if [[ -z $walk_bytes ]]; then
    # Without the end of the ranking table the floor cannot write the
    # report in the tool's order.
    echo "tollvane.html of $name has no ranking-table end: $ranking_end" >&2
    exit 1
  fi
  floor_cmd=("$floor" "../$earlier" "../$later" "$text_bytes" "$walk_bytes" "$html_bytes")
  mkdir floor
  (cd floor && "${floor_cmd[@]}" >/dev/null)
  cat "$earlier" "$later" TOLLVANE.PRN tollvane.html >cat.out
  if [[ $time_options == yes ]]; then
    measure /dev/null "$tool" "${options[@]}" "$earlier" "$later" >/dev/null
    # The floor of the run with the options makes the extra files' writes
    # as well, with the sizes that run left.
    floor_options_cmd=("${floor_cmd[@]}" page.html "$(stat -c %s page.html)" rows.csv "$(stat -c %s rows.csv)")
    (cd floor && "${floor_options_cmd[@]}" >/dev/null)
  fi
  [[ $time_check == yes ]] && measure /dev/null "$tool" --check "$earlier" "$later" >/dev/null 2>&1

  tool_times=() floor_ratios=() cat_ratios=() option_ratios=() floor_times=() cat_times=()
  option_times=() floor_option_ratios=() check_times=() check_ratios=() rss=() note=""
  cpu_times=() one_times=() one_cpu_times=() one_ratios=()
  for ((r = 0; r < runs; r++)); do
    # Each timed run starts with no dirty pages left by the one before, so
    # that writeback of earlier output does not land in later figures.
    sync
    read -r wall kb status cpu < <(measure /dev/null "$tool" "$earlier" "$later")
    if [[ $status == 152 || $status == 137 ]]; then
      note="stopped after ${time_limit} s of CPU"
      break
    fi
    [[ $status != 0 ]] && note="exit status $status"
    tool_times+=("$wall") rss+=("$kb") cpu_times+=("$cpu")
    # The same run on one worker.
    sync
    read -r one_wall _ _ one_cpu < <(TOLLVANE_THREADS=1 measure /dev/null "$tool" "$earlier" "$later")
    one_times+=("$one_wall") one_cpu_times+=("$one_cpu")
    sync
    read -r floor_wall _ floor_status _ < <(cd floor && measure /dev/null "${floor_cmd[@]}")
    [[ $floor_status != 0 ]] && note="floor exit status $floor_status"
    floor_times+=("$floor_wall") floor_ratios+=("$(ratio "$wall" "$floor_wall")")
    one_ratios+=("$(ratio "$one_wall" "$floor_wall")")
    # Copying: both lists and both reports, as the tool left them, into one
    # file in the same directory.
    sync
    read -r cat_wall _ _ _ < <(measure cat.out cat "$earlier" "$later" TOLLVANE.PRN tollvane.html)
    cat_times+=("$cat_wall") cat_ratios+=("$(ratio "$wall" "$cat_wall")")
    option_wall=- floor_option_wall=-
    if [[ $time_options == yes ]]; then
      sync
      read -r option_wall _ _ _ < <(measure /dev/null "$tool" "${options[@]}" "$earlier" "$later")
      option_times+=("$option_wall") option_ratios+=("$(ratio "$option_wall" "$wall")")
      sync
      read -r floor_option_wall _ _ _ < <(cd floor && measure /dev/null "${floor_options_cmd[@]}")
      floor_option_ratios+=("$(ratio "$floor_option_wall" "$floor_wall")")
    fi
    check_wall=-
    if [[ $time_check == yes ]]; then
      sync
      read -r check_wall _ _ _ < <(measure /dev/null "$tool" --check "$earlier" "$later" 2>/dev/null)
      check_times+=("$check_wall") check_ratios+=("$(ratio "$check_wall" "$wall")")
    fi
    echo "$name $((r + 1)) $wall $kb $status $floor_wall $cat_wall $option_wall $check_wall $cpu $one_wall $one_cpu" \
      "$floor_option_wall" >>"$raw"
  done
  rm -f cat.out
  cd "$out"

  if ((${#tool_times[@]} == 0)); then
    printf "$row_format" "$label" ">$time_limit" - - - - - - "$note" | tee -a "$results"
    continue
  fi
  tool_s=$(printf '%s\n' "${tool_times[@]}" | median)
  floor_s=$(printf '%s\n' "${floor_times[@]}" | median)
  cat_s=$(printf '%s\n' "${cat_times[@]}" | median)
  x_floor=$(printf '%s\n' "${floor_ratios[@]}" | median)
  x_cat=$(printf '%s\n' "${cat_ratios[@]}" | median)
  rss_kb=$(printf '%s\n' "${rss[@]}" | maximum)
  per_line[$name]=$(awk -v t="$tool_s" -v n="$lines" 'BEGIN { printf "%.6f", t / n * 1e6 }')
  [[ ${#tool_times[@]} -lt $runs && -z $note ]] && note="${#tool_times[@]} runs"
  awk -v c="$label" -v t="$tool_s" -v f="$floor_s" -v xf="$x_floor" -v k="$cat_s" -v xk="$x_cat" \
      -v p="${per_line[$name]}" -v m="$rss_kb" -v least="$rss_floor" -v note="$note" -v fmt="$row_format" 'BEGIN {
        rss = m > least ? sprintf("%.1f", m / 1024) : sprintf("<=%.1f", least / 1024)
        printf fmt, c, sprintf("%.4f", t), sprintf("%.4f", f), sprintf("%.2f", xf), sprintf("%.4f", k),
          sprintf("%.2f", xk), sprintf("%.3f", p), rss, note
      }' | tee -a "$results"
  worker_rows+=("$(awk -v c="$label" -v x="$x_floor" -v cpu="$(printf '%s\n' "${cpu_times[@]}" | median)" \
    -v x1="$(printf '%s\n' "${one_ratios[@]}" | median)" -v cpu1="$(printf '%s\n' "${one_cpu_times[@]}" | median)" \
    'BEGIN { printf "%-29s %8.2f %8.2f %10.2f %10.2f", c, x, x1, cpu, cpu1 }')")
  if ((${#option_times[@]} > 0)); then
    option_rows+=("$(awk -v c="$label" -v t="$tool_s" -v o="$(printf '%s\n' "${option_times[@]}" | median)" \
      -v x="$(printf '%s\n' "${option_ratios[@]}" | median)" \
      -v f="$(printf '%s\n' "${floor_option_ratios[@]}" | median)" \
      'BEGIN { printf "%-29s %10.4f %12.4f %8.2f %12.2f", c, t, o, x, f }')")
  fi
  if ((${#check_times[@]} > 0)); then
    check_rows+=("$(awk -v c="$label" -v t="$tool_s" -v o="$(printf '%s\n' "${check_times[@]}" | median)" \
      -v x="$(printf '%s\n' "${check_ratios[@]}" | median)" \
      'BEGIN { printf "%-29s %10.4f %12.4f %8.2f", c, t, o, x }')")
  fi
done

growth() {
  local label=$1 big=$2 small=$3
  if [[ -n ${per_line[$big]:-} && -n ${per_line[$small]:-} ]]; then
    awk -v a="${per_line[$big]}" -v b="${per_line[$small]}" -v l="$label" \
      'BEGIN { printf "growth of time per line, %s: %.2f\n", l, a / b }'
  else
    echo "growth of time per line, $label: not measured (a run failed or was stopped)"
  fi
}
# The table of runs with OPTIONS against the same runs without them, with
# the heading of a last column when the rows have one:
# ratio_table OPTIONS AVAILABLE(yes/no) OPTION-IN-HELP LAST-HEADING ROW...
ratio_table() {
  local with=$1 available=$2 named=$3 last=$4
  shift 4
  if [[ $available == no ]]; then
    echo "with $with: not available (the binary's --help names no $named)"
  elif (($# == 0)); then
    echo "with $with: not measured (a run failed or was stopped)"
  else
    echo "with $with, against the same run without it:"
    printf '%-29s %10s %12s %8s %12s\n' "lines (order, codes)" "without s" "with s" "ratio" "$last"
    printf '%s\n' "$@"
  fi
}

{
  echo
  echo "workers: the runs above (TOLLVANE_THREADS unset: up to 4) against the same runs on one worker"
  printf '%-29s %8s %8s %10s %10s\n' "lines (order, codes)" "x floor" "x fl. 1w" "CPU s" "CPU s 1w"
  printf '%s\n' "${worker_rows[@]}"
  echo
  growth "1000000 / 10000 (shuffled, numbered)" n1000000-numbered n10000-numbered
  growth "1000000 / 10000 (shuffled, random)" n1000000-random n10000-random
  growth "1000000 reverse / 10000 shuffled (random)" n1000000-reverse n10000-random
  echo
  ratio_table "${options[*]}" "$with_options" --csv "floor ratio" "${option_rows[@]}"
  echo "(floor ratio: the floor making the extra files' writes too, against the floor without them)"
  echo
  ratio_table --check "$with_check" --check "" "${check_rows[@]}"
  echo
  awk -v o="$overhead" -v m="$rss_floor" \
    'BEGIN { printf "a run of true measures %.4f s (part of every time) and %.1f MiB (the least RSS shown)\n", o, m / 1024 }'
} | tee -a "$results"
exit 0
