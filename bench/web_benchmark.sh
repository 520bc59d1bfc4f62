#!/usr/bin/env bash
# The web page beside the native hklextract on synthetic TOPAS outputs:
#
#   bash bench/web_benchmark.sh
#
# Needs the page (cmake --workflow --preset web), puppeteer-core (npm ci in web/test), Chromium,
# GNU time and a native build with the benchmark generator (the bench preset, built here in
# build/bench as bench/run_benchmarks.sh does).
# For the example and for N = 5000 and 20000 (BENCH_WEB_SIZES) it reports:
#   * native: the wall time and the peak resident memory of `hklextract FILE HKL d`;
#   * page: the time from the click on the run button until the run is shown (drive.mjs), and
#     the peak memory of the browser while the page is worked: the sum over all of Chromium's
#     processes of their proportional set size (PSS, so that what they share counts once),
#     sampled every 50 ms from the start of the browser to its end; and the longest task of the
#     page's own thread during the run (how long the page did not answer);
# and writes the table to standard output (BENCH_RECORD=1: also to bench/results/web.txt).
# The figures are reported, never judged: this is not a test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
scratch="$build/web-scratch"
page="$root/build/web/topas-tools.html"
drive="$root/web/test/drive.mjs"
sizes="${BENCH_WEB_SIZES:-5000 20000}"

[[ -f $page ]] || { echo "web_benchmark: no page: run cmake --workflow --preset web" >&2; exit 1; }
[[ -d $root/web/test/node_modules/puppeteer-core ]] || { echo "web_benchmark: run npm ci in web/test" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "web_benchmark: /usr/bin/time is missing (Debian: apt-get install time)" >&2; exit 1; }

(cd "$root" && cmake --preset bench >/dev/null)
cmake --build "$build" --target hklextract generate_topas_output >/dev/null
hklextract="$build/hklextract/hklextract"
generator="$build/bench/generate_topas_output"

# The PSS in KiB of a process and all its descendants.
tree_pss() {
  local pid=$1 total=0 child
  total=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    total=$((total + $(tree_pss "$child")))
  done
  echo "${total:-0}"
}

# Runs drive.mjs in folder $1 on the answers after it; prints "seconds longest_task_ms peak_MiB".
page_run() {
  local folder=$1
  shift
  ELAPSED="$folder/elapsed" node "$drive" "$page" hklextract "$folder" "$@" &
  local pid=$! peak=0 now
  while kill -0 "$pid" 2>/dev/null; do
    now=$(tree_pss "$pid")
    ((now > peak)) && peak=$now
    sleep 0.05
  done
  wait "$pid"
  echo "$(cat "$folder/elapsed") $((peak / 1024))"
}

native_run() {
  local folder=$1
  shift
  (cd "$folder" && /usr/bin/time -f '%e %M' -o "$folder/native_time" "$hklextract" "$@" </dev/null >/dev/null)
  awk '{ printf "%s %d\n", $1, $2 / 1024 }' "$folder/native_time"
}

report() {
  printf '%8s %9s %10s %11s %10s %11s %11s\n' "$@"
}

rm -rf "$scratch"
mkdir -p "$scratch"
{
  echo "hklextract: ${hklextract#"$root/"} (native, as built) and ${page#"$root/"} in headless Chromium"
  echo "browser: $(/usr/bin/chromium --version 2>/dev/null | head -n 1)"
  echo "machine: $(nproc) cores; measured $(date -u +%Y-%m-%d); one run each, the file in the page cache"
  echo "native s, MiB: wall time and peak resident memory (GNU time); page s: click on the run button"
  echo "until the run is shown; page MiB: peak PSS of all the browser's processes; longest ms: the"
  echo "longest task of the page's thread during the run (0: none over 50 ms)"
  echo
  report N "file MB" "native s" "native MiB" "page s" "page MiB" "longest ms"
  for n in example $sizes; do
    folder="$scratch/$n"
    mkdir -p "$folder"
    if [[ $n == example ]]; then
      cp "$root/examples/pawley_named.out" "$folder/run.out"
    else
      "$generator" "$n" 6 "$folder/run.out" >/dev/null
    fi
    cat "$folder/run.out" >/dev/null
    native_run "$folder" run.out native.hkl d >"$folder/native"
    page_run "$folder" run.out run.hkl d >"$folder/page"
    cmp "$folder/native.hkl" "$folder/run.hkl"
    read -r native_s native_mib <"$folder/native"
    read -r page_s longest_ms page_mib <"$folder/page"
    size_mb=$(awk -v b="$(stat -c %s "$folder/run.out")" 'BEGIN { printf "%.3f", b / 1e6 }')
    report "$n" "$size_mb" "$native_s" "$native_mib" "$page_s" "$page_mib" "$longest_ms"
    rm -f "$folder/run.out"
  done
} | tee "$scratch/web.txt"
if [[ ${BENCH_RECORD:-0} == 1 ]]; then
  cp "$scratch/web.txt" "$root/bench/results/web.txt"
fi
