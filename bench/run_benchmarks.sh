#!/usr/bin/env bash
# End-to-end benchmark of hklextract on synthetic TOPAS output files.
#
#   bash bench/run_benchmarks.sh
#
# Builds Release with the benchmarks in build/bench, writes files of N = 500, 2000 and 5000
# reflections (R0 = 6: five other parameters before the first intensity) into
# build/bench/scratch, and reports for each: the median wall time of a full hklextract run
# (dialogue piped on standard input), the median of `cat FILE FILE FILE > /dev/null` timed in
# the same hyperfine invocation, their ratio, the throughput and the peak resident memory of
# hklextract (from /usr/bin/time -v). The figures are reported, never judged: this is not a test.
#
# Settings through the environment: BENCH_SIZES (default "500 2000 5000"), BENCH_FIRST_ROW (6),
# BENCH_RUNS (20), BENCH_WARMUP (3), BENCH_MICRO=1 also runs the Google Benchmark programs.
# Needs cmake, a C++20 compiler, hyperfine and jq; GNU time (/usr/bin/time) for the memory.

set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
scratch="$build/scratch"
sizes="${BENCH_SIZES:-500 2000 5000}"
first_row="${BENCH_FIRST_ROW:-6}"
runs="${BENCH_RUNS:-20}"
warmup="${BENCH_WARMUP:-3}"

for tool in cmake hyperfine jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_benchmarks: $tool is missing (Debian: apt-get install $tool)" >&2
    exit 1
  fi
done
have_time=1
if [[ ! -x /usr/bin/time ]]; then
  have_time=0
  echo "run_benchmarks: /usr/bin/time is missing (Debian: apt-get install time); peak memory not measured" >&2
fi

# Single quotes for a command line run by hyperfine's shell.
quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

echo "== build (Release, benchmarks on) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOPAS_TOOLS_BUILD_BENCHMARKS=ON \
  -DTOPAS_TOOLS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel >/dev/null

hklextract="$(find "$build/hklextract" -maxdepth 2 -type f -name hklextract -perm -u+x | head -n 1)"
generator="$build/bench/generate_topas_output"
if [[ -z "$hklextract" || ! -x "$generator" ]]; then
  echo "run_benchmarks: build did not produce hklextract and generate_topas_output" >&2
  exit 1
fi

mkdir -p "$scratch"
table=()
failed=0
for n in $sizes; do
  topas="$scratch/topas_${n}.out"
  work="$scratch/run_${n}"
  mkdir -p "$work"
  echo "== N = $n, R0 = $first_row"
  "$generator" "$n" "$first_row" "$topas"
  bytes=$(stat -c %s "$topas")

  # The dialogue: TOPAS file (a short relative name: the name buffer holds 128 characters),
  # reflection file, crystal-system letter.
  dialogue="$work/dialogue.txt"
  printf '../%s\nout.hkl\no\n' "$(basename "$topas")" >"$dialogue"

  # One checked run first: a broken run must not be timed.
  status=0
  (cd "$work" && "$hklextract" <"$dialogue" >console.txt 2>stderr.txt) || status=$?
  records=$(wc -l <"$work/out.hkl" 2>/dev/null || echo 0)
  if [[ $status -ne 0 || $records -ne $n ]]; then
    echo "run_benchmarks: hklextract exited with $status and wrote $records of $n records;" \
      "see $work/stderr.txt" >&2
    table+=("$(awk -v n="$n" -v b="$bytes" 'BEGIN { printf "%6d %9.1f  hklextract failed", n, b / 1e6 }')")
    failed=1
    continue
  fi

  json="$work/hyperfine.json"
  (cd "$work" && hyperfine --style basic --warmup "$warmup" --runs "$runs" --export-json "$json" \
    -n hklextract "$(quote "$hklextract") < dialogue.txt" \
    -n "cat x3" "cat $(quote "$topas") $(quote "$topas") $(quote "$topas") > /dev/null")
  t_hkl=$(jq '.results[0].median' "$json")
  t_cat=$(jq '.results[1].median' "$json")

  rss_kb="n/a"
  if [[ $have_time -eq 1 ]]; then
    # The largest of three runs: the peak is a property of the run, not of the timing.
    rss_kb=0
    for _ in 1 2 3; do
      kb=$(cd "$work" && /usr/bin/time -v "$hklextract" <"$dialogue" 2>&1 >/dev/null |
        awk -F': ' '/Maximum resident set size/ {print $2}')
      if ((kb > rss_kb)); then rss_kb=$kb; fi
    done
  fi

  table+=("$(awk -v n="$n" -v b="$bytes" -v h="$t_hkl" -v c="$t_cat" -v r="$rss_kb" 'BEGIN {
    printf "%6d %9.1f %13.4f %12.4f %7.2f %8.0f %10s", n, b / 1e6, h, c, h / c, b / 1e6 / h, \
      (r == "n/a" ? r : sprintf("%.1f", r / 1024)) }')")
done

# The summary also goes to a file, for pasting into notes.
{
  echo "hklextract: $hklextract"
  echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
  echo "median of $runs runs after $warmup warm-up runs, files in the page cache"
  echo
  printf '%6s %9s %13s %12s %7s %8s %10s\n' "N" "file MB" "hklextract s" "cat x3 s" "ratio" "MB/s" "peak MiB"
  for row in "${table[@]}"; do echo "$row"; done
} >"$scratch/summary.txt"
echo
cat "$scratch/summary.txt"

if [[ "${BENCH_MICRO:-0}" == 1 ]]; then
  for micro in "$build"/bench/bench_*; do
    [[ -x "$micro" ]] || continue
    echo
    echo "== $(basename "$micro")"
    "$micro"
  done
fi

exit "$failed"
