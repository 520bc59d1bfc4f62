#!/usr/bin/env bash
# The web page beside the browser's bare read of the same file and the native hklextract on one
# core, on synthetic TOPAS outputs:
#
#   bash bench/web_benchmark.sh
#
# Needs the page (cmake --workflow --preset web), puppeteer-core (npm ci in web/test), Chromium,
# GNU time, taskset and a native build with the benchmark generator (the bench preset, built
# here in build/bench as bench/run_benchmarks.sh does). For the example and for N = 5000, 10000
# and 20000 (BENCH_WEB_SIZES), in BENCH_WEB_ROUNDS rounds (default 5) of the three one after the
# other, it reports the medians of:
#   * native: the wall time and the peak resident memory of `hklextract FILE HKL d` on one core
#     (taskset -c 0: one thread reads the matrix);
#   * bare read: bench/web_bare_read.html, a page that only reads the picked file in the page's
#     slices with FileReaderSync into one buffer, from the click to the end of the read: the
#     floor of any page that reads the file so;
#   * page: the time from the click on the run button until the run is shown (drive.mjs), and its
#     parts as the page's worker measures them: the browser's reads with the copies into the
#     module (reading), the tool's work to the end of the reflection list (scanning), on the
#     matrix (matrix), after the last read (writing), and the rest (showing: the worker's start
#     and end, the result shown and plotted); each with its ratio to the bare read;
#   * the peak memory of the browser while the page is worked (the sum over all of Chromium's
#     processes of their proportional set size, PSS, so that what they share counts once,
#     sampled every 50 ms), and the longest task of the page's own thread during the run.
# It writes the table to standard output (BENCH_RECORD=1: also to bench/results/web.txt). The
# figures are reported, never judged: this is not a test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
scratch="$build/web-scratch"
page="$root/build/web/topas-tools.html"
bare="$root/bench/web_bare_read.html"
drive="$root/web/test/drive.mjs"
sizes="${BENCH_WEB_SIZES:-5000 10000 20000}"
rounds="${BENCH_WEB_ROUNDS:-5}"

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

# Works PAGE in folder $2 on the answers after it; prints "seconds longest_ms peak_MiB
# column_reader parts-JSON".
page_run() {
  local address=$1 folder=$2
  shift 2
  ELAPSED="$folder/elapsed" QUERY="slice=$slice_mib" node "$drive" "$address" hklextract "$folder" "$@" &
  local pid=$! peak=0 now
  while kill -0 "$pid" 2>/dev/null; do
    now=$(tree_pss "$pid")
    ((now > peak)) && peak=$now
    sleep 0.05
  done
  wait "$pid"
  read -r seconds longest column parts <"$folder/elapsed"
  echo "$seconds $longest $((peak / 1024)) $column $parts"
}

# Prints "seconds peak_MiB" of a native run in folder $1 on one core; the time to the
# microsecond (GNU time's own is in hundredths).
native_run() {
  local folder=$1 start end
  shift
  start=$EPOCHREALTIME
  (cd "$folder" && taskset -c 0 /usr/bin/time -f '%M' -o "$folder/native_time" "$hklextract" "$@" \
    </dev/null >/dev/null)
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" '{ printf "%.6f %d\n", e - s, $1 / 1024 }' "$folder/native_time"
}

# The median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Field $2 of the JSON parts on standard input, one object a line; prints the values.
part_of() {
  node -e 'const key = process.argv[1]; for (const line of require("fs").readFileSync(0, "utf8").trim().split("\n")) console.log(JSON.parse(line)[key] ?? 0)' "$1"
}

rm -rf "$scratch"
mkdir -p "$scratch/slice"
# The page's slice, in MiB, as its worker tells it, which the bare read takes too.
cp "$root/examples/pawley_named.out" "$scratch/slice/run.out"
slice_mib=1
slice_mib=$(page_run "$page" "$scratch/slice" run.out run.hkl d | cut -d' ' -f5- | part_of sliceMiB)
{
  echo "hklextract: ${hklextract#"$root/"} (native, as built, on one core) and ${page#"$root/"} in headless Chromium"
  echo "browser: $(/usr/bin/chromium --version 2>/dev/null | head -n 1)"
  echo "machine: $(nproc) cores; measured $(date -u +%Y-%m-%d); medians of $rounds rounds, the file in the page cache;"
  echo "slices of $slice_mib MiB. Times in ms; x: the ratio to the bare read of the same file; MiB: the"
  echo "browser's peak PSS; long: the longest task of the page's thread; column: its column reader."
  echo
  printf '%7s %8s %6s %5s %6s %12s %12s %12s %12s %12s %12s %4s %4s %6s\n' \
    N "file MB" native "n MiB" bare page reading scanning matrix writing showing MiB long column
  for n in example $sizes; do
    folder="$scratch/$n"
    mkdir -p "$folder"
    if [[ $n == example ]]; then
      cp "$root/examples/pawley_named.out" "$folder/run.out"
    else
      "$generator" "$n" 6 "$folder/run.out" >/dev/null
    fi
    cat "$folder/run.out" >/dev/null
    : >"$folder/natives"; : >"$folder/bares"; : >"$folder/pages"
    for _ in $(seq "$rounds"); do
      native_run "$folder" run.out native.hkl d >>"$folder/natives"
      page_run "$bare" "$folder" run.out run.hkl d >>"$folder/bares"
      rm -f "$folder/run.hkl"
      page_run "$page" "$folder" run.out run.hkl d >>"$folder/pages"
      cmp "$folder/native.hkl" "$folder/run.hkl"
      rm -f "$folder/run.hkl" "$folder"/*.asc "$folder"/*.zip
    done
    native_ms=$(awk '{ print $1 * 1000 }' "$folder/natives" | median)
    native_mib=$(awk '{ print $2 }' "$folder/natives" | median)
    bare_ms=$(awk '{ print $1 * 1000 }' "$folder/bares" | median)
    page_ms=$(awk '{ print $1 * 1000 }' "$folder/pages" | median)
    page_mib=$(awk '{ print $3 }' "$folder/pages" | median)
    longest=$(awk '{ print $2 }' "$folder/pages" | median)
    column=$(tail -n 1 "$folder/pages" | cut -d' ' -f4)
    with_ratio() {
      awk -v ms="$1" -v bare="$bare_ms" 'BEGIN { printf "%6.0f %4.2fx", ms, (bare > 0 ? ms / bare : 0) }'
    }
    parts=()
    worker_ms=0
    for part in reading scanning matrix writing; do
      ms=$(cut -d' ' -f5- "$folder/pages" | part_of "$part" | median)
      worker_ms=$(awk -v a="$worker_ms" -v b="$ms" 'BEGIN { print a + b }')
      parts+=("$(with_ratio "$ms")")
    done
    showing_ms=$(awk -v a="$page_ms" -v b="$worker_ms" 'BEGIN { print a - b }')
    size_mb=$(awk -v b="$(stat -c %s "$folder/run.out")" 'BEGIN { printf "%.1f", b / 1e6 }')
    printf '%7s %8s %6.0f %5s %6.0f %12s %12s %12s %12s %12s %12s %4s %4s %6s\n' \
      "$n" "$size_mb" "$native_ms" "$native_mib" "$bare_ms" "$(with_ratio "$page_ms")" "${parts[@]}" \
      "$(with_ratio "$showing_ms")" "$page_mib" "$longest" "$column"
    rm -f "$folder/run.out"
  done
} | tee "$scratch/web.txt"
if [[ ${BENCH_RECORD:-0} == 1 ]]; then
  cp "$scratch/web.txt" "$root/bench/results/web.txt"
fi
