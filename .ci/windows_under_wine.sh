#!/usr/bin/env bash
# Cross-builds both tools for Windows with MinGW-w64 and runs the end-to-end tests of the native
# test build (build/test, made by the test workflow) against the .exe files under Wine, through
# pipes and then in a console window.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source .ci/prerequisites.sh
source .ci/common.sh
ensure_programs x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64 "$(wine_loader):wine64" \
  tmux:tmux
ensure_decimal_libraries
wine_bin="$(wine_loader)"

build_packages windows-cross
build_tests

start_wine
trap stop_wine EXIT

export TOPAS_TOOLS_TEST_LAUNCHER="$wine_bin"
export TOPAS2BRISAL_EXE="$PWD/build/windows/topas2brisal/topas2brisal.exe"
export HKLEXTRACT_EXE="$PWD/build/windows/hklextract/hklextract.exe"
# Tests that cannot hold under Wine (POSIX devices, dropped root rights) skip with the reason.
ctest --test-dir build/test -L end_to_end --no-tests=error --output-on-failure -j 4
# The same tools in a console window, which a terminal driven by tmux gives Wine: names typed
# there, and the window that stays open when the console is the tool's own.
bash tests/wine_console/unicode_names_test.sh build/windows build/test
bash tests/wine_console/window_stays_open_test.sh build/windows build/test
