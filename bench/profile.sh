#!/usr/bin/env bash
# Profiles one run of tollvane on a pair of 1 000 000-line lists and prints
# the 15 functions that take the most time (callgrind: after its total).
#
# Usage: bench/profile.sh [--callgrind] [random|numbered]
#   --callgrind  use valgrind's callgrind even where perf works
#   random|numbered  the codes of the lists (default random), later list shuffled
#   TOLLVANE     binary to profile instead of building build/release/tollvane
#   LINES        lines per list instead of 1000000
#
# perf samples the CPU cycle counter where the machine offers it and the
# kernel's cpu-clock timer where it does not (as in many virtual machines);
# without a working perf, callgrind counts instructions instead (about 50
# times slower). The recording is left in bench/out/profile-CODES/.
set -euo pipefail
export LC_ALL=C

use_callgrind=no
codes=random
for argument in "$@"; do
  case $argument in
    --callgrind) use_callgrind=yes ;;
    random | numbered) codes=$argument ;;
    *)
      echo "usage: bench/profile.sh [--callgrind] [random|numbered]" >&2
      exit 2
      ;;
  esac
done
lines=${LINES:-1000000}

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$bench_dir")
out=$bench_dir/out
mkdir -p "$out"

# shellcheck source=find_tool.sh
source "$bench_dir/find_tool.sh"

dir=$out/profile-$codes
rm -rf "$dir"
python3 "$bench_dir/make_lists.py" "$dir" "$lines" --codes "$codes"
cd "$dir"
# One run first, so that the profiled run reads cached lists and overwrites
# reports as the benchmark's timed runs do.
"$tool" 20240301 20240315 >/dev/null

if [[ $use_callgrind == no ]] && command -v perf >/dev/null; then
  event=
  if perf stat -x, -e cycles true 2>&1 >/dev/null | grep -q '^[0-9]'; then
    event=cycles
  elif perf record -q -e cpu-clock -o /dev/null true >/dev/null 2>&1; then
    event=cpu-clock
  fi
  if [[ -n $event ]]; then
    echo "perf record -e $event, $lines lines, $codes codes: $tool"
    perf record -q -e "$event" -F 4000 -o perf.data -- "$tool" 20240301 20240315 >/dev/null
    # [k] marks the kernel (reads, writes, page faults), [.] the tool.
    perf report -i perf.data --stdio --no-children -F overhead,sym 2>/dev/null |
      grep -v -e '^#' -e '^$' | sed 's/ *$//' | head -n 15
    echo "by image:"
    perf report -i perf.data --stdio --no-children --sort dso -F overhead,dso 2>/dev/null |
      grep -v -e '^#' -e '^$' | sed 's/ *$//'
    exit 0
  fi
  echo "perf cannot sample here; using callgrind"
fi

if ! command -v valgrind >/dev/null; then
  echo "neither a working perf nor valgrind is installed" >&2
  exit 1
fi
echo "valgrind --tool=callgrind, $lines lines, $codes codes: $tool"
valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$tool" 20240301 20240315 >/dev/null 2>callgrind.log
callgrind_annotate callgrind.out 2>/dev/null | grep -E '^ *[0-9,]+ \(' | head -n 16 | sed -e 's/???://' -e 's/ \[[^]]*\]$//'
