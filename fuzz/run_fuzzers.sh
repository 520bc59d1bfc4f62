#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, 30 by
# default) on a copy of its seed corpus. Fails on any crash, hang, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${FUZZ_SECONDS:-30}"
source .ci/prerequisites.sh
source .ci/common.sh

# clang and its libFuzzer runtime, installed when missing.
ensure_programs clang++:clang
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
  || install_packages libclang-rt-dev
ensure_decimal_libraries

cmake --workflow --preset fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# target name, then the seed files or folders it starts from
targets=(
  "fuzz_integer_field fuzz/corpus/integer_field"
  "fuzz_integer_block fuzz/corpus/integer_block"
  "fuzz_real_field fuzz/corpus/real_field"
  "fuzz_free_form fuzz/corpus/free_form"
  "fuzz_reflection_line fuzz/corpus/reflection_line"
  "fuzz_matrix_row fuzz/corpus/matrix_row"
  "fuzz_naming_pass examples/pawley.inp"
  "fuzz_extraction examples/pawley_named.out"
)

for entry in "${targets[@]}"; do
  read -r target seeds <<<"$entry"
  corpus="$work/$target"
  mkdir -p "$corpus"
  cp -r $seeds "$corpus/"
  [ -d "$corpus/$(basename "$seeds")" ] && mv "$corpus/$(basename "$seeds")"/* "$corpus/" && rmdir "$corpus/$(basename "$seeds")"
  echo "== $target: ${seconds}s"
  # Absolute paths: the extraction target works in a scratch folder of its own, made under
  # TMPDIR so that it goes away with the rest.
  if ! (cd "$work" && TMPDIR="$work" "$OLDPWD/build/fuzz/fuzz/$target" "$corpus" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 -artifact_prefix="$work/$target-" \
        -print_final_stats=1 > "$work/$target.log" 2>&1); then
    fail "$target: a finding"
    tail -n 60 "$work/$target.log"
    for artifact in "$work/$target"-*; do
      [ -e "$artifact" ] && { echo "-- $artifact:"; od -c "$artifact" | head -n 20; }
    done
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" | tr '\n' ' '
    echo
  fi
done

finish_checks "fuzz target"
