#!/usr/bin/env bash
# End-to-end benchmark of hklextract on synthetic TOPAS output files.
#
#   bash bench/run_benchmarks.sh
#   bash bench/run_benchmarks.sh --against-commit 7939992       # side by side with that commit
#   bash bench/run_benchmarks.sh --against OTHER/hklextract     # side by side with that build
#
# Builds with the bench preset (the release preset's settings, the benchmarks on) in
# build/bench; writes files of N = 500, 2000, 5000, 10000 and 20000 reflections (R0 = 6: five
# other parameters before the first intensity; 1.1 MB to 1.6 GB) into build/bench/scratch,
# skipping with a message a size the disk has no room for; and reports for each, the files in
# the page cache:
#   * the median wall time of a full hklextract run (the dialogue piped on standard input), of
#     `cat FILE > /dev/null` and of `cat FILE FILE FILE > /dev/null`, timed in turns: each round
#     runs the three once, one after the other, so that a change in the machine's load meets all
#     three alike; the ratios are the medians of the rounds' own ratios;
#   * the throughput and the peak resident memory of hklextract (/usr/bin/time -v);
#   * the instructions of a whole run per matrix column read (valgrind --tool=callgrind, where
#     it is installed, up to BENCH_CALLGRIND_MAX_N);
# and draws run time against file size for the three commands with gnuplot (performance.png).
# With --against EXE (another build's hklextract) or --against-commit REV (the script builds
# that commit's hklextract with the release preset's settings in a folder of its own under
# build/bench, unpacked by git archive), it also runs the two side by side, on
# BENCH_PAIRED_SIZES (default "5000 10000"), each limited with taskset to 1, 2 and 4
# processors (BENCH_CORES, the first of those the script may run on): BENCH_PAIRED_RUNS rounds
# (default 21), each running this build, the other build and `cat FILE` once, the two builds
# in turn first; it reports the medians, the median of the rounds' ratios this / other, and
# each build against one `cat`, and the plot gains a panel of run time against processors.
# The figures are reported, never judged: this is not a test.
#
# Settings through the environment: BENCH_SIZES (default "500 2000 5000 10000 20000"),
# BENCH_FIRST_ROW (6), BENCH_RUNS (rounds, 21), BENCH_WARMUP (3), BENCH_CALLGRIND_MAX_N (5000),
# BENCH_RECORD=1 copies the summary and the plot into bench/results/ for bench/README.md,
# BENCH_MICRO=1 also runs the Google Benchmark programs. BENCH_TEST_SEAMS=1 builds with the
# test-only settings, so that HKLEXTRACT_TEST_COLUMN_PATH=portable measures the portable column
# path and HKLEXTRACT_TEST_MATRIX_STRETCHES=K the matrix read in K stretches on K threads (up to 4) at
# every size (1: on one thread, row by row).
# Needs cmake, a C++20 compiler, hyperfine and jq, taskset and git for the side-by-side run; GNU time (/usr/bin/time) for the memory,
# valgrind for the instruction counts and gnuplot for the plot, each skipped when missing.

set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
scratch="$build/scratch"
sizes="${BENCH_SIZES:-500 2000 5000 10000 20000}"
first_row="${BENCH_FIRST_ROW:-6}"
rounds="${BENCH_RUNS:-21}"
warmup="${BENCH_WARMUP:-3}"
callgrind_max_n="${BENCH_CALLGRIND_MAX_N:-5000}"
paired_sizes="${BENCH_PAIRED_SIZES:-5000 10000}"
paired_rounds="${BENCH_PAIRED_RUNS:-21}"
core_counts="${BENCH_CORES:-1 2 4}"

against=""
against_commit=""
while (($# > 0)); do
  case "$1" in
    --against) against="$(realpath "$2")"; shift 2 ;;
    --against-commit) against_commit="$2"; shift 2 ;;
    *) echo "run_benchmarks: unknown argument $1 (--against EXE, --against-commit REV)" >&2; exit 2 ;;
  esac
done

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
have_valgrind=1
if ! command -v valgrind >/dev/null; then
  have_valgrind=0
  echo "run_benchmarks: valgrind is missing (Debian: apt-get install valgrind); instructions not counted" >&2
fi
have_gnuplot=1
if ! command -v gnuplot >/dev/null; then
  have_gnuplot=0
  echo "run_benchmarks: gnuplot is missing (Debian: apt-get install gnuplot-nox); no plot drawn" >&2
fi

# Single quotes for a command line run by hyperfine's shell.
quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "== build (bench preset) in $build"
(cd "$root" && cmake --preset bench -DTOPAS_TOOLS_TEST_SEAMS="${BENCH_TEST_SEAMS:-0}" >/dev/null)
cmake --build "$build" >/dev/null

hklextract="$(find "$build/hklextract" -maxdepth 2 -type f -name hklextract -perm -u+x | head -n 1)"

if [[ -n "$against_commit" ]]; then
  other_tree="$build/against-$against_commit"
  echo "== build of $against_commit (release preset settings) in $other_tree"
  if [[ ! -d "$other_tree" ]]; then
    mkdir -p "$other_tree"
    git -C "$root" archive "$against_commit" | tar -x -C "$other_tree"
  fi
  cmake -S "$other_tree" -B "$other_tree/build" -DCMAKE_BUILD_TYPE=Release \
    -DTOPAS_TOOLS_BUILD_TESTS=OFF >/dev/null
  cmake --build "$other_tree/build" --parallel --target hklextract >/dev/null
  against="$(find "$other_tree/build/hklextract" -maxdepth 2 -type f -name hklextract -perm -u+x | head -n 1)"
fi
if [[ -n "$against" && ! -x "$against" ]]; then
  echo "run_benchmarks: $against is no executable hklextract" >&2
  exit 1
fi
generator="$build/bench/generate_topas_output"
if [[ -z "$hklextract" || ! -x "$generator" ]]; then
  echo "run_benchmarks: build did not produce hklextract and generate_topas_output" >&2
  exit 1
fi

mkdir -p "$scratch"
table=()
plot_data="$scratch/plot.dat"
: >"$plot_data"
failed=0
for n in $sizes; do
  topas="$scratch/topas_${n}.out"
  work="$scratch/run_${n}"
  mkdir -p "$work"
  echo "== N = $n, R0 = $first_row"

  # The matrix is nearly all of the file: four bytes per column, N rows of N + R0 - 1 columns.
  columns=$((n * (n + first_row - 1)))
  needed=$((columns * 4 + n * 400 + 1000000))
  rm -f "$topas"
  available=$(df --output=avail -B1 "$scratch" | tail -n 1)
  if ((available < needed + needed / 10)); then
    echo "run_benchmarks: N = $n skipped: it needs about $((needed / 1000000)) MB, and" \
      "$scratch has $((available / 1000000)) MB free" >&2
    table+=("$(printf '%6d %9s  skipped: no room on the disk' "$n" "")")
    continue
  fi
  "$generator" "$n" "$first_row" "$topas"
  bytes=$(stat -c %s "$topas")

  # The dialogue: TOPAS file (a short relative name), reflection file, crystal-system letter.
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

  hkl_command="$(quote "$hklextract") < dialogue.txt"
  cat1_command="cat $(quote "$topas") > /dev/null"
  cat3_command="cat $(quote "$topas") $(quote "$topas") $(quote "$topas") > /dev/null"
  for _ in $(seq "$warmup"); do
    (cd "$work" && eval "$hkl_command" >/dev/null 2>&1 && eval "$cat3_command")
  done
  times="$work/times.tsv"
  : >"$times"
  for round in $(seq "$rounds"); do
    json="$work/round.json"
    (cd "$work" && hyperfine --style none --runs 1 --export-json "$json" \
      -n hklextract "$hkl_command" -n cat "$cat1_command" -n "cat x3" "$cat3_command") \
      >/dev/null 2>"$work/hyperfine.log"
    jq -r '[.results[].times[0]] | @tsv' "$json" >>"$times"
    printf '\r   round %d of %d' "$round" "$rounds"
  done
  echo
  t_hkl=$(cut -f1 "$times" | median)
  t_cat1=$(cut -f2 "$times" | median)
  t_cat3=$(cut -f3 "$times" | median)
  ratio1=$(awk '{ print $1 / $2 }' "$times" | median)
  ratio3=$(awk '{ print $1 / $3 }' "$times" | median)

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

  per_column="n/a"
  if [[ $have_valgrind -eq 1 && $n -le $callgrind_max_n ]]; then
    instructions=$(cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      "$hklextract" <"$dialogue" 2>&1 >/dev/null | awk '/Collected :/ {print $NF}')
    per_column=$(awk -v i="$instructions" -v c="$columns" 'BEGIN { printf "%.2f", i / c }')
  fi

  echo "$bytes $t_hkl $t_cat1 $t_cat3" >>"$plot_data"
  table+=("$(awk -v n="$n" -v b="$bytes" -v h="$t_hkl" -v c1="$t_cat1" -v c3="$t_cat3" \
    -v r1="$ratio1" -v r3="$ratio3" -v r="$rss_kb" -v i="$per_column" 'BEGIN {
    printf "%6d %9.1f %9.4f %9.4f %9.4f %7.2f %7.2f %7.0f %9s %8s", n, b / 1e6, h, c1, c3, r1, r3, \
      b / 1e6 / h, (r == "n/a" ? r : sprintf("%.1f", r / 1024)), i }')")
done

# The side-by-side run: this build and the other on the same file, limited to the same
# processors, in turns, so that a change in the machine's load meets both alike.
paired_table=()
paired_data="$scratch/paired.dat"
: >"$paired_data"
if [[ -n "$against" ]]; then
  if ! command -v taskset >/dev/null; then
    echo "run_benchmarks: taskset is missing (Debian: apt-get install util-linux)" >&2
    exit 1
  fi
  # The processors this script may run on, one a line, in order.
  mapfile -t cpus < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }')
  for n in $paired_sizes; do
    topas="$scratch/topas_${n}.out"
    work="$scratch/paired_${n}"
    mkdir -p "$work/this" "$work/other"
    [[ -f "$topas" ]] || "$generator" "$n" "$first_row" "$topas"
    printf '../../%s\nout.hkl\no\n' "$(basename "$topas")" >"$work/dialogue.txt"
    # The two builds must write the same reflection file before either is timed.
    (cd "$work/this" && "$hklextract" <../dialogue.txt >/dev/null 2>&1) || true
    (cd "$work/other" && "$against" <../dialogue.txt >/dev/null 2>&1) || true
    if ! cmp -s "$work/this/out.hkl" "$work/other/out.hkl"; then
      echo "run_benchmarks: N = $n: the two builds wrote different reflection files" \
        "($work/this, $work/other); not timed" >&2
      failed=1
      continue
    fi
    for cores in $core_counts; do
      if ((cores > ${#cpus[@]})); then
        echo "run_benchmarks: $cores processors asked for, ${#cpus[@]} allowed; skipped" >&2
        continue
      fi
      cpu_list="$(IFS=,; echo "${cpus[*]:0:cores}")"
      this_command="taskset -c $cpu_list $(quote "$hklextract") < ../dialogue.txt"
      other_command="taskset -c $cpu_list $(quote "$against") < ../dialogue.txt"
      cat_command="taskset -c $cpu_list cat $(quote "$topas") > /dev/null"
      for _ in $(seq "$warmup"); do
        (cd "$work/this" && eval "$this_command" >/dev/null 2>&1 && eval "$other_command" >/dev/null 2>&1)
      done
      times="$work/times_${cores}.tsv"
      : >"$times"
      for round in $(seq "$paired_rounds"); do
        json="$work/round.json"
        if ((round % 2)); then
          order=(-n this "$this_command" -n other "$other_command")
        else
          order=(-n other "$other_command" -n this "$this_command")
        fi
        (cd "$work/this" && hyperfine --style none --runs 1 --export-json "$json" \
          "${order[@]}" -n cat "$cat_command") >/dev/null 2>"$work/hyperfine.log"
        jq -r '[.results[] | {(.command): .times[0]}] | add | [.this, .other, .cat] | @tsv' \
          "$json" >>"$times"
        printf '\r   N = %d on %d processors (%s): round %d of %d' "$n" "$cores" "$cpu_list" \
          "$round" "$paired_rounds"
      done
      echo
      t_this=$(cut -f1 "$times" | median)
      t_other=$(cut -f2 "$times" | median)
      t_cat=$(cut -f3 "$times" | median)
      ratio=$(awk '{ print $1 / $2 }' "$times" | median)
      this_cat=$(awk '{ print $1 / $3 }' "$times" | median)
      other_cat=$(awk '{ print $2 / $3 }' "$times" | median)
      echo "$n $cores $t_this $t_other $t_cat" >>"$paired_data"
      paired_table+=("$(awk -v n="$n" -v c="$cores" -v a="$t_this" -v b="$t_other" -v k="$t_cat" \
        -v r="$ratio" -v ac="$this_cat" -v bc="$other_cat" 'BEGIN {
        printf "%6d %5d %9.1f %9.1f %9.1f %7.3f %7.2f %7.2f", n, c, a * 1e3, b * 1e3, k * 1e3, r, ac, bc }')")
    done
  done
fi

machine="$(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
measured="$(date -u +%Y-%m-%d)"
# The summary also goes to a file, for pasting into notes.
{
  echo "hklextract: ${hklextract#"$root"/} (column path: ${HKLEXTRACT_TEST_COLUMN_PATH:-as built}; matrix stretches: ${HKLEXTRACT_TEST_MATRIX_STRETCHES:-one thread more than the processors, up to 4, above 8 MB})"
  echo "machine: $machine; measured $measured"
  echo "medians of $rounds rounds after $warmup warm-up runs, files in the page cache;"
  echo "ratio = median of the rounds' hklextract / cat FILE and hklextract / cat FILE FILE FILE"
  echo
  printf '%6s %9s %9s %9s %9s %7s %7s %7s %9s %8s\n' "N" "file MB" "hkl s" "cat s" "cat x3 s" \
    "/ cat" "/ cat3" "MB/s" "peak MiB" "instr/col"
  for row in "${table[@]}"; do echo "$row"; done
  if [[ -n "$against" ]]; then
    echo
    echo "side by side with ${against#"$root"/}${against_commit:+ (commit $against_commit)}:"
    echo "medians of $paired_rounds rounds, each running this build, the other and cat FILE once"
    echo "(the two builds in turn first), limited with taskset to the first processors allowed;"
    echo "this / other = median of the rounds' ratios"
    echo
    printf '%6s %5s %9s %9s %9s %7s %7s %7s\n' "N" "cores" "this ms" "other ms" "cat ms" \
      "t/o" "t/cat" "o/cat"
    for row in "${paired_table[@]}"; do echo "$row"; done
  fi
} >"$scratch/summary.txt"
echo
cat "$scratch/summary.txt"

if [[ $have_gnuplot -eq 1 && -s "$plot_data" ]]; then
  # With the side-by-side run, a second panel: run time against the processors allowed.
  width=900
  left_size="1,1"
  paired_plot=""
  if [[ -s "$paired_data" ]]; then
    width=1700
    left_size="0.5,1"
    paired_plot="set origin 0.5,0
set title \"side by side, each limited with taskset to the processors allowed\"
set xlabel \"processors allowed\"
set ylabel \"median wall time (ms)\"
unset logscale
set logscale y
set xtics ($(echo $core_counts | tr ' ' ','))
set xrange [0.8:$(echo $core_counts | tr ' ' '\n' | sort -n | tail -n 1).5]
set key top right
plot"
    separator=""
    for n in $paired_sizes; do
      pick="(\$1 == $n ? \$2 : 1/0)"
      paired_plot+="$separator \"$paired_data\" using $pick:(\$3 * 1000) with linespoints lw 2 pt 7 title \"this build, N = $n\", \
 \"$paired_data\" using $pick:(\$4 * 1000) with linespoints lw 2 pt 5 dt 2 title \"${against_commit:-other build}, N = $n\", \
 \"$paired_data\" using $pick:(\$5 * 1000) with linespoints lw 1 pt 9 dt 3 title \"cat FILE, N = $n\""
      separator=","
    done
  fi
  gnuplot <<EOF
set terminal pngcairo size $width,600 font "sans,11"
set output "$scratch/performance.png"
set multiplot
set size $left_size
set origin 0,0
set title "hklextract against cat: run time by file size, all $(nproc) processors\n$machine, $measured"
set xlabel "TOPAS output file (MB)"
set ylabel "median wall time (s)"
set logscale xy
set grid
set key top left
plot "$plot_data" using (\$1/1e6):2 with linespoints lw 2 pt 7 title "hklextract (full run)", \
     "$plot_data" using (\$1/1e6):3 with linespoints lw 2 pt 5 title "cat FILE > /dev/null", \
     "$plot_data" using (\$1/1e6):4 with linespoints lw 2 pt 9 title "cat FILE FILE FILE > /dev/null"
$paired_plot
unset multiplot
EOF
  echo "plot: $scratch/performance.png"
fi

if [[ "${BENCH_RECORD:-0}" == 1 ]]; then
  mkdir -p "$root/bench/results"
  cp "$scratch/summary.txt" "$root/bench/results/summary.txt"
  [[ -f "$scratch/performance.png" ]] && cp "$scratch/performance.png" "$root/bench/results/performance.png"
  echo "recorded in $root/bench/results"
fi

if [[ "${BENCH_MICRO:-0}" == 1 ]]; then
  for micro in "$build"/bench/bench_*; do
    [[ -x "$micro" ]] || continue
    echo
    echo "== $(basename "$micro")"
    "$micro"
  done
fi

exit "$failed"
