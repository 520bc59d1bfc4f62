#!/usr/bin/env bash
# The arm64 tools of the release, cross-built with Debian's g++-aarch64-linux-gnu, run under
# qemu-aarch64-static: the end-to-end tests of the native test build (build/test) against the
# tools of the arm64 tarball, and the bundled example, whose files and console output must equal
# those of the x86-64 tarball's tools. The packages come from the package-arm64 and package
# workflows (up to date after .ci/check_release.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source .ci/prerequisites.sh
ensure_programs aarch64-linux-gnu-g++:g++-aarch64-linux-gnu qemu-aarch64-static:qemu-user-static \
  zip:zip

version="$(sed -n 's/^project(topas_tools VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
cmake --workflow --preset package-arm64
cmake --workflow --preset package
# The tests themselves are native programs of the test build; make sure they are current.
[ -f build/test/CMakeCache.txt ] || cmake --preset test
cmake --build --preset test

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

tar -xzf "build/package-arm64/topas-tools-$version-aarch64-linux.tar.gz" -C "$scratch"
tar -xzf "build/package/topas-tools-$version-x86_64-linux.tar.gz" -C "$scratch"
arm64_bin="$scratch/topas-tools-$version-aarch64-linux/bin"
x86_64_bin="$scratch/topas-tools-$version-x86_64-linux/bin"

echo "== the arm64 tools: static, hardened"
for tool in topas2brisal hklextract; do
  description="$(file -b "$arm64_bin/$tool")"
  case "$description" in
    *"ARM aarch64"*static-pie\ linked*) ;;
    *) fail "$tool: $description" ;;
  esac
  readelf -d "$arm64_bin/$tool" | grep -q 'BIND_NOW' || fail "$tool: not linked with -z now"
  readelf -lW "$arm64_bin/$tool" | grep -q 'GNU_RELRO' || fail "$tool: not linked with -z relro"
done

echo "== end-to-end tests against the arm64 tools under qemu-aarch64-static"
export TOPAS_TOOLS_TEST_LAUNCHER="$(command -v qemu-aarch64-static)"
export TOPAS2BRISAL_EXE="$arm64_bin/topas2brisal"
export HKLEXTRACT_EXE="$arm64_bin/hklextract"
# Tests that cannot hold under a launcher (the allocation shim preloaded into Linux programs,
# /proc/self/mem, dropped root rights) skip with the reason.
ctest --test-dir build/test -L end_to_end --no-tests=error --output-on-failure -j 4 \
  || fail "end-to-end tests under qemu"
unset TOPAS_TOOLS_TEST_LAUNCHER TOPAS2BRISAL_EXE HKLEXTRACT_EXE

echo "== the example: arm64 under qemu against x86-64"
# Runs the example in folder $1 with the tools in $2, each started through the command prefix
# after it, if any; each tool's standard output, standard error and exit status in $1/console.
run_example() {
  local run="$1" bin="$2" status; shift 2
  mkdir -p "$run/examples" "$run/console"
  cp examples/pawley.inp examples/pawley_named.out examples/answers.txt "$run/examples/"
  status=0
  (cd "$run/examples" && "$@" "$bin/topas2brisal" pawley.inp pawley_named.inp) \
    >"$run/console/topas2brisal.stdout" 2>"$run/console/topas2brisal.stderr" || status=$?
  echo "$status" >"$run/console/topas2brisal.status"
  status=0
  (cd "$run/examples" && "$@" "$bin/hklextract" <answers.txt) \
    >"$run/console/hklextract.stdout" 2>"$run/console/hklextract.stderr" || status=$?
  echo "$status" >"$run/console/hklextract.status"
}
run_example "$scratch/x86_64-run" "$x86_64_bin"
run_example "$scratch/arm64-run" "$arm64_bin" qemu-aarch64-static
[ -s "$scratch/x86_64-run/examples/pawley.hkl" ] || fail "the x86-64 run wrote no pawley.hkl"
diff -r "$scratch/x86_64-run" "$scratch/arm64-run" || fail "the arm64 run differs from the x86-64 run"

if [ "$failures" -gt 0 ]; then
  echo "$failures arm64 check(s) failed" >&2
  exit 1
fi
echo "all arm64 checks passed"
