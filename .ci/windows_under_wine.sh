#!/usr/bin/env bash
# Cross-builds both tools for Windows with MinGW-w64 and runs the end-to-end tests of the native
# test build (build/test, made by the test workflow) against the .exe files under Wine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64)
wine_bin="$(command -v wine64 || command -v wine || true)"
[ -n "$wine_bin" ] || [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
wine_bin="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"

cmake --workflow --preset windows-cross
# The tests themselves are native programs of the test build; make sure they are current.
[ -f build/test/CMakeCache.txt ] || cmake --preset test
cmake --build --preset test

export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-${HOME:-/tmp}/.wine-topas-tools}"
# The first start makes the prefix; do it once here rather than inside a timed test.
"$wine_bin" cmd /c exit >/dev/null 2>&1 || true

export TOPAS_TOOLS_TEST_LAUNCHER="$wine_bin"
export TOPAS2BRISAL_EXE="$PWD/build/windows/topas2brisal/topas2brisal.exe"
export HKLEXTRACT_EXE="$PWD/build/windows/hklextract/hklextract.exe"
# Tests that cannot hold under Wine (POSIX devices, dropped root rights) skip with the reason.
ctest --test-dir build/test -L end_to_end --no-tests=error --output-on-failure -j 4
