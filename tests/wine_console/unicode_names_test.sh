#!/usr/bin/env bash
# The Windows tools in a console window: each runs under Wine in a terminal that tmux drives,
# so that standard input, output and error are a console, which the tools read and write
# through the wide console calls (pipes are what the end-to-end tests feed them). Names with ü,
# δ and 結果 are typed key by key. The screen must show them as typed, and every file written
# must equal what the Linux build writes for the same names given through a pipe. Names pasted
# in quotes, and the help and the version shown in the window, are checked the same way.
#
# Usage: unicode_names_test.sh WINDOWS_BUILD LINUX_BUILD (the build folders of the two tools);
# Wine is started as console_session.sh starts it.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
windows_build="$(cd "$1" && pwd)"
linux_build="$(cd "$2" && pwd)"
source "$source_dir/tests/wine_console/console_session.sh"

# One hklextract run in a console in the folder $1 with the answers $2, $3 and $4, each typed
# once its prompt shows; then the console and the exit status are left for the checks.
hklextract_in_console() {
  local dir="$1"
  start_in_console "$dir" "$windows_build/hklextract/hklextract.exe"
  wait_for_screen "Give TOPAS filename" && type_line "$2"
  wait_for_screen "Give HKL filename" && type_line "$3"
  # A TOPAS output file that is missing ends the run before the menu.
  if [ "$#" -ge 4 ]; then wait_for_screen "d - cubic" && type_line "$4"; fi
  # The console is the run's own, so the window waits for Enter at the end.
  close_window
  # A prompt that never came is a failure already counted; the checks of the run still follow.
  return 0
}

# The Linux build's run in the fresh folder $1, the answers piped in.
linux_hklextract() {
  local dir="$1"; shift
  mkdir "$dir"
  cp "$kTopasOutput" "$dir/Müller.out"
  (cd "$dir" && printf '%s\n' "$@" | "$linux_build/hklextract/hklextract" >/dev/null)
}

# A name outside the ANSI code page (1252 under Wine): typed characters in, characters on the
# screen, the reflection file by its Unicode name, parameter_input.asc in UTF-8 and the warning.
run="$scratch/greek"
mkdir "$run"
cp "$kTopasOutput" "$run/Müller.out"
hklextract_in_console "$run" "Müller.out" "out_δ 結果.hkl" o
expect_status "greek name" 0 "$(wait_for_exit "$run")"
screen | grep -qxF -- " Warning: out_δ 結果.hkl is written to parameter_input.asc in UTF-8; the downstream program may not open it. A name in the system's code page will do." \
  || { fail "no warning line for out_δ 結果.hkl"; screen >&2; }
end_console
linux_hklextract "$scratch/greek_linux" "Müller.out" "out_δ 結果.hkl" o
expect_same_files "$scratch/greek_linux" "$run"

# A name in the ANSI code page: parameter_input.asc holds ü as the byte 0xFC, as the Linux build
# writes it when that byte is typed.
run="$scratch/umlaut"
mkdir "$run"
cp "$kTopasOutput" "$run/Müller.out"
hklextract_in_console "$run" "Müller.out" "out_ü.hkl" o
expect_status "umlaut name" 0 "$(wait_for_exit "$run")"
screen | grep -qF "Warning" && { fail "a warning for out_ü.hkl"; screen >&2; }
end_console
linux_hklextract "$scratch/umlaut_linux" "Müller.out" $'out_\xFC.hkl' o
mv "$scratch/umlaut_linux/"$'out_\xFC.hkl' "$scratch/umlaut_linux/out_ü.hkl"
expect_same_files "$scratch/umlaut_linux" "$run"

# A missing TOPAS output file: the report on standard error, a console too, shows the name.
run="$scratch/missing"
mkdir "$run"
hklextract_in_console "$run" "Fehlt_ü δ 結果.out" "out.hkl"
expect_status "missing file" 29 "$(wait_for_exit "$run")"
windows_path="Z:${run//\//\\}\\Fehlt_ü δ 結果.out"
screen | grep -qxF -- "iodiag: severe (29): file not found, unit 10, file $windows_path" \
  || { fail "no report of $windows_path"; screen >&2; }
end_console
[ -z "$(ls -A "$run")" ] || fail "files written by the run with a missing TOPAS output"

# topas2brisal reports a missing δ.inp by its name, and does not read d.inp in its place.
run="$scratch/look_alike"
mkdir "$run"
printf 'load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n' >"$run/d.inp"
start_in_console "$run" "$windows_build/topas2brisal/topas2brisal.exe" "δ.inp" "o.inp"
close_window
expect_status "look-alike" 1 "$(wait_for_exit "$run")"
screen | grep -qxF "can't open δ.inp" || { fail "no report of δ.inp"; screen >&2; }
end_console
[ "$(ls -A "$run")" = "d.inp" ] || fail "files besides d.inp after the look-alike run"

# Names pasted in quotes, as a file dropped on the console window types them: the run of the
# names between the quotes, as the Linux build makes it from the same answers through a pipe.
run="$scratch/pasted"
mkdir "$run"
cp "$kTopasOutput" "$run/Müller.out"
hklextract_in_console "$run" '"Müller.out"' "  'out 1.hkl' " o
expect_status "pasted names" 0 "$(wait_for_exit "$run")"
end_console
linux_hklextract "$scratch/pasted_linux" '"Müller.out"' "  'out 1.hkl' " o
expect_same_files "$scratch/pasted_linux" "$run"
[ -f "$run/out 1.hkl" ] || fail "no out 1.hkl from the pasted names"

# The help and the version, written to the console window: the same lines as through a pipe
# (which the end-to-end tests check), status 0, no file.
console_request() {
  local what="$1" tool="$2" argument="$3" expected
  run="$scratch/$what"
  mkdir "$run"
  expected="$("$wine_bin" "$windows_build/$tool/$tool.exe" "$argument" </dev/null | tr -d '\r')"
  start_in_console "$run" "$windows_build/$tool/$tool.exe" "$argument"
  # The console is the run's own, so the window waits for Enter at the end.
  close_window
  expect_status "$what" 0 "$(wait_for_exit "$run")"
  diff <(printf '%s\n' "$expected") <(screen | head -n "$(printf '%s\n' "$expected" | wc -l)") >&2 \
    || fail "$what: the console does not show the lines written to a pipe"
  end_console
  [ -z "$(ls -A "$run")" ] || fail "files written by $what"
}
console_request hklextract_help hklextract "/?"
console_request topas2brisal_help topas2brisal "--help"
console_request hklextract_version hklextract "--version"


finish_checks console
