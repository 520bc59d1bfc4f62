#!/usr/bin/env bash
# A window that stays open: a tool started directly in a console under Wine owns that console,
# as one started by a double-click in Explorer does, and must end every run (a full run, a
# fatal report, the usage) with "Press Enter to close this window.", wait for the Enter and
# keep its exit status. Started through cmd, which shares its console, or with its input
# redirected, the same tool must end by itself and show exactly what it always showed. The
# files written must equal what the Linux build writes.
#
# Usage: window_stays_open_test.sh WINDOWS_BUILD LINUX_BUILD (the build folders of the tools).
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
windows_build="$(cd "$1" && pwd)"
linux_build="$(cd "$2" && pwd)"
source "$source_dir/tests/wine_console/console_session.sh"

readonly kCloseRequest="Press Enter to close this window."
topas2brisal_exe="$windows_build/topas2brisal/topas2brisal.exe"
hklextract_exe="$windows_build/hklextract/hklextract.exe"

# The screen must be exactly the lines after $1 (blanks at the ends of lines are not kept on a
# screen); $1 names the case.
expect_screen() {
  local case="$1"; shift
  diff <(printf '%s\n' "$@") <(screen_text) >&2 || fail "$case: the screen differs"
}

# The run in the console in $1 has shown the close request and must still be waiting for the
# Enter; it is typed, and the exit status must then be $3 ($2 names the case).
expect_waits_then_ends() {
  local dir="$1" case="$2" status="$3"
  wait_for_screen "$kCloseRequest" || return 0
  # A run that does not wait would have ended within this second.
  sleep 1
  [ -s "$dir.status" ] && fail "$case: the window closed without an Enter"
  type_line ""
  expect_status "$case" "$status" "$(wait_for_exit "$dir")"
}

# A run that must end by itself, without the close request, with exit status $3.
expect_ends_by_itself() {
  local dir="$1" case="$2" status="$3"
  expect_status "$case" "$status" "$(wait_for_exit "$dir")"
  screen | grep -qF "$kCloseRequest" && fail "$case: a close request in a shared console"
  return 0
}

# The dialogue of the example on the screen of a console, the answers echoed as typed.
readonly kExampleDialogue=(
  "" ""
  " Give TOPAS filename (including extension): pawley_named.out"
  ""
  " Give HKL filename (including the .hkl extension): pawley.hkl"
  ""
  " Please enter the code letters for the Laue class symbols:"
  ""
  "     o - orthorhombic"
  "     b - monoclinic (unique axis b)"
  "     c - monoclinic (unique axis c)"
  "     a - monoclinic (unique axis a)"
  "     t - tetragonal"
  "     r - trigonal (hexagonal axis settings assumed)"
  "     h - hexagonal"
  "     x - trigonal and hexagonal together"
  "     d - cubic"
  "o"
)

# The answers of the example typed into hklextract running in the console.
type_example_answers() {
  wait_for_screen "Give TOPAS filename" && type_line "pawley_named.out"
  wait_for_screen "Give HKL filename" && type_line "pawley.hkl"
  wait_for_screen "d - cubic" && type_line "o"
  return 0
}

# A fresh folder $1 with the example's TOPAS output.
example_folder() {
  mkdir "$1"
  cp "$kTopasOutput" "$1/pawley_named.out"
}

# The Linux build's hklextract on the example in the fresh folder $1.
linux_example() {
  example_folder "$1"
  (cd "$1" && printf 'pawley_named.out\npawley.hkl\no\n' | "$linux_build/hklextract/hklextract" \
    >/dev/null)
}
linux_example "$scratch/linux"

echo "== hklextract in a console of its own: the whole example"
run="$scratch/own_full"
example_folder "$run"
start_in_console "$run" "$hklextract_exe"
type_example_answers
expect_waits_then_ends "$run" "own console, full run" 0
expect_screen "own console, full run" "${kExampleDialogue[@]}" "$kCloseRequest"
end_console
expect_same_files "$scratch/linux" "$run"

echo "== hklextract in a console of its own: answers typed ahead, one line too many"
# All answers at once, as a paste gives them, with an empty line more: that line must not
# close the window before the close request has been shown.
run="$scratch/own_typed_ahead"
example_folder "$run"
start_in_console "$run" "$hklextract_exe"
wait_for_screen "Give TOPAS filename"
tmux_run send-keys -t console -l "pawley_named.out"
tmux_run send-keys -t console Enter
tmux_run send-keys -t console -l "pawley.hkl"
tmux_run send-keys -t console Enter
tmux_run send-keys -t console -l "o"
tmux_run send-keys -t console Enter Enter
expect_waits_then_ends "$run" "own console, typed ahead" 0
end_console
expect_same_files "$scratch/linux" "$run"

echo "== hklextract in a console of its own: a fatal report"
run="$scratch/own_fatal"
mkdir "$run"
start_in_console "$run" "$hklextract_exe"
wait_for_screen "Give TOPAS filename" && type_line "missing.out"
wait_for_screen "Give HKL filename" && type_line "x.hkl"
expect_waits_then_ends "$run" "own console, missing file" 29
expect_screen "own console, missing file" "" "" \
  " Give TOPAS filename (including extension): missing.out" "" \
  " Give HKL filename (including the .hkl extension): x.hkl" \
  "iodiag: severe (29): file not found, unit 10, file $(windows_path "$run")\\missing.out" \
  "$kCloseRequest"
end_console
[ -z "$(ls -A "$run")" ] || fail "files written by the run with a missing TOPAS output"

echo "== topas2brisal in a console of its own: the usage, and a copy written"
run="$scratch/own_usage"
mkdir "$run"
start_in_console "$run" "$topas2brisal_exe"
expect_waits_then_ends "$run" "own console, usage" 1
expect_screen "own console, usage" "usage: topas2brisal in_file out_file" "" "$kCloseRequest"
end_console
[ -z "$(ls -A "$run")" ] || fail "files written by the usage"
run="$scratch/own_copy"
mkdir "$run"
cp "$source_dir/examples/pawley.inp" "$run/"
start_in_console "$run" "$topas2brisal_exe" pawley.inp pawley_named.inp
expect_waits_then_ends "$run" "own console, copy" 0
expect_screen "own console, copy" "$kCloseRequest"
end_console
mkdir "$scratch/linux_copy"
cp "$source_dir/examples/pawley.inp" "$scratch/linux_copy/"
(cd "$scratch/linux_copy" && "$linux_build/topas2brisal/topas2brisal" pawley.inp pawley_named.inp)
expect_same_files "$scratch/linux_copy" "$run"

echo "== through cmd, which shares its console: no close request"
run="$scratch/cmd_usage"
mkdir "$run"
start_in_console "$run" cmd /c "$(windows_path "$topas2brisal_exe")"
expect_ends_by_itself "$run" "through cmd, usage" 1
expect_screen "through cmd, usage" "usage: topas2brisal in_file out_file"
end_console
run="$scratch/cmd_full"
example_folder "$run"
start_in_console "$run" cmd /c "$(windows_path "$hklextract_exe")"
type_example_answers
expect_ends_by_itself "$run" "through cmd, full run" 0
expect_screen "through cmd, full run" "${kExampleDialogue[@]}"
end_console
expect_same_files "$scratch/linux" "$run"

echo "== in a console of its own, the answers redirected from a file: no close request"
run="$scratch/own_redirected"
example_folder "$run"
printf 'pawley_named.out\r\npawley.hkl\r\no\r\n' >"$scratch/answers.txt"
start_command_in_console "$run" \
  "$(printf '%q' "$wine_bin") $(printf '%q' "$hklextract_exe") < $(printf '%q' "$scratch/answers.txt")"
expect_ends_by_itself "$run" "redirected answers" 0
end_console
expect_same_files "$scratch/linux" "$run"

echo "== a file dropped on a program in a console of its own: the window stays open"
# Explorer starts the program with the dropped file's full path as its only argument.
run="$scratch/own_dropped_input"
mkdir -p "$run/δ data"
cp "$source_dir/examples/pawley.inp" "$run/δ data/pawley run.inp"
start_in_console "$run" "$topas2brisal_exe" "$(windows_path "$run")\\δ data\\pawley run.inp"
expect_waits_then_ends "$run" "own console, dropped input" 0
expect_screen "own console, dropped input" \
  "wrote $(windows_path "$run")\\δ data\\pawley run_named.inp" "$kCloseRequest"
end_console
cmp "$scratch/linux_copy/pawley_named.inp" "$run/δ data/pawley run_named.inp" >&2 ||
  fail "the copy beside the dropped input differs from the Linux build's"
run="$scratch/own_dropped_output"
mkdir -p "$run/δ data"
cp "$kTopasOutput" "$run/δ data/pawley run.out"
dropped="$(windows_path "$run")\\δ data\\pawley run.out"
start_in_console "$run" "$hklextract_exe" "$dropped"
wait_for_screen "Give HKL filename" && type_line "pawley.hkl"
wait_for_screen "d - cubic" && type_line "o"
expect_waits_then_ends "$run" "own console, dropped output" 0
expect_screen "own console, dropped output" "" "" \
  " Give TOPAS filename (including extension): $dropped" \
  "${kExampleDialogue[@]:3}" "$kCloseRequest"
end_console
for file in pawley.hkl parameter_input.asc advanced.asc; do
  cmp "$scratch/linux/$file" "$run/$file" >&2 ||
    fail "$file of the dropped output differs from the Linux build's"
done

finish_checks console
