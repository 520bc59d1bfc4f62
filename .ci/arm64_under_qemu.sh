#!/usr/bin/env bash
# The arm64 tools of the release, cross-built with Debian's g++-aarch64-linux-gnu, run under
# qemu-aarch64-static: the end-to-end tests of the native test build (build/test) against the
# tools of the arm64 tarball, and the bundled example, whose files and console output must equal
# those of the x86-64 tarball's tools. The packages come from the package-arm64 and package
# workflows (up to date after .ci/check_release.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source .ci/prerequisites.sh
source .ci/common.sh
ensure_programs aarch64-linux-gnu-g++:g++-aarch64-linux-gnu qemu-aarch64-static:qemu-user-static \
  zip:zip
ensure_decimal_libraries

build_packages package-arm64 package
build_tests

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

tar -xzf "$arm64_tarball" -C "$scratch"
tar -xzf "$tarball" -C "$scratch"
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
# Their help names the README where the .deb puts it: the package presets install to /usr.
export TOPAS_TOOLS_TEST_INSTALLED_README=/usr/share/doc/topas-tools/README
# Tests that cannot hold under a launcher (the allocation shim preloaded into Linux programs,
# /proc/self/mem, dropped root rights) skip with the reason.
ctest --test-dir build/test -L end_to_end --no-tests=error --output-on-failure -j 4 \
  || fail "end-to-end tests under qemu"
unset TOPAS_TOOLS_TEST_LAUNCHER TOPAS2BRISAL_EXE HKLEXTRACT_EXE TOPAS_TOOLS_TEST_INSTALLED_README

echo "== the example: arm64 under qemu against x86-64"
run_example "$scratch/x86_64-run" examples "$x86_64_bin/topas2brisal" "$x86_64_bin/hklextract"
run_example "$scratch/arm64-run" examples "$arm64_bin/topas2brisal" "$arm64_bin/hklextract" \
  qemu-aarch64-static
[ -s "$scratch/x86_64-run/examples/pawley.hkl" ] || fail "the x86-64 run wrote no pawley.hkl"
diff -r "$scratch/x86_64-run" "$scratch/arm64-run" || fail "the arm64 run differs from the x86-64 run"

finish_checks arm64
