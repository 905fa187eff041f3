#!/usr/bin/env bash
# Times the page that --page writes in headless Chromium: how soon its first
# rows are drawn, a sort by name and by change, a keystroke in the search
# box, and the memory of the tab, on generated lists of 10 000, 100 000 and
# 1 000 000 lines (bench/page_bench.py does the measuring).
#
# Usage: bench/page.sh [RUNS]
#   RUNS        browser runs per page (default 3; also settable as $RUNS)
#   SIZES       the list sizes (default "10000 100000 1000000")
#   LOAD_LIMIT  seconds a page may take to draw its rows (default 600)
#   TOLLVANE    binary that writes the pages instead of building build/release/tollvane
#
# Lists and pages are left in bench/out/page-N/, the figures of every run in
# bench/out/page-results.json and the table in bench/out/page-results.txt.
set -euo pipefail
export LC_ALL=C

runs=${1:-${RUNS:-3}}
sizes=${SIZES:-10000 100000 1000000}
load_limit=${LOAD_LIMIT:-600}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/page.sh [RUNS]  (RUNS a positive whole number)" >&2
  exit 2
fi

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$bench_dir")
out=$bench_dir/out
mkdir -p "$out"

# shellcheck source=find_tool.sh
source "$bench_dir/find_tool.sh"

pages=()
for lines in $sizes; do
  dir=$out/page-$lines
  if [[ ! -f $dir/20240315 ]]; then
    python3 "$bench_dir/make_lists.py" "$dir" "$lines" >/dev/null
  fi
  (cd "$dir" && "$tool" --page=page.html 20240301 20240315 >/dev/null)
  pages+=("$dir/page.html")
done

python3 "$bench_dir/page_bench.py" --runs "$runs" --load-limit "$load_limit" \
  --json "$out/page-results.json" "${pages[@]}" | tee "$out/page-results.txt"
