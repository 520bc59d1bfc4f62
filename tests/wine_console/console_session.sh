# Sourced by the console tests: the Windows tools under Wine in a terminal that tmux drives, so
# that standard input, output and error are a console window. Set source_dir, windows_build and
# linux_build before sourcing; Wine is started as the CI scripts start it (.ci/prerequisites.sh).
source "$source_dir/.ci/prerequisites.sh"
source "$source_dir/.ci/common.sh"
wine_bin="$(wine_loader)"
start_wine

# Generous: a step under Wine takes about a second, its first start a few more.
readonly kWaitSeconds=60
readonly kTopasOutput="$source_dir/examples/pawley_named.out"

scratch="$(mktemp -d)"
# A tmux server of this script's own, so that no other session or its settings take part. It
# runs without address-space randomisation where the system allows it, and so does every
# program started in its console (no_randomisation_words).
tmux_socket="topas-tools-console-$$"
mapfile -t no_randomisation < <(no_randomisation_words)
tmux_run() { "${no_randomisation[@]}" tmux -L "$tmux_socket" -f /dev/null "$@"; }
trap 'tmux_run kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

# Runs the shell command $2 in a console in the folder $1. Its exit status goes to
# $1/../$(basename $1).status; the console stays open for reading.
start_command_in_console() {
  local dir="$1" command="$2"
  rm -f "$dir.status"
  tmux_run new-session -d -s console -x 250 -y 60 -c "$dir" \
    "$command; echo \$? > $(printf '%q' "$dir.status"); exec sleep 600"
}

# Starts the Windows program $2 (with the arguments after it) in a console in the folder $1.
start_in_console() {
  local dir="$1"; shift
  local command
  printf -v command '%q ' "$wine_bin" "$@"
  start_command_in_console "$dir" "$command"
}

screen() { tmux_run capture-pane -p -J -t console; }

# Waits until the console shows the text $1 (a fixed string) somewhere on its screen.
wait_for_screen() {
  local i
  for ((i = 0; i < kWaitSeconds * 10; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the console never showed: $1"
  screen >&2
  return 1
}

# Waits for the program in the console to end and prints its exit status.
wait_for_exit() {
  local dir="$1" i
  for ((i = 0; i < kWaitSeconds * 10; i++)); do
    if [ -s "$dir.status" ]; then
      cat "$dir.status"
      return 0
    fi
    sleep 0.1
  done
  echo "no exit"
}

type_line() {
  tmux_run send-keys -t console -l "$1"
  tmux_run send-keys -t console Enter
}

end_console() { tmux_run kill-session -t console; }

expect_same_files() {
  diff -r "$1" "$2" >&2 || fail "the files of $2 differ from those of the Linux build in $1"
}

expect_status() {
  [ "$2" = "$3" ] || fail "$1: exit status $3, not $2"
}

# The program in the console has ended its run and asks for Enter, as it does in a window of its
# own; the Enter is typed.
close_window() {
  wait_for_screen "Press Enter to close this window." && type_line ""
  return 0
}

# The screen without the empty rows below its last text.
screen_text() {
  screen | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}

# The Windows form Z:\... of the Linux path $1, as Wine shows it.
windows_path() {
  local path="$1"
  printf 'Z:%s' "${path//\//\\}"
}
