# Sourced, from the repository root, by the CI scripts, the release and fuzzing scripts and the
# console tests: the project's version and package names, the builds they share, the count of
# failed checks and the example run. What they need from the machine is in prerequisites.sh.

# The one version, from project() of the top CMakeLists.txt, and the packages named after it.
version="$(sed -n 's/^project(topas_tools VERSION \([0-9.]*\).*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt")"
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
zip="build/windows/topas-tools-$version-win64.zip"
deb="build/package/topas-tools_$version-1_amd64.deb"
tarball="build/package/topas-tools-$version-x86_64-linux.tar.gz"
arm64_deb="build/package-arm64/topas-tools_$version-1_arm64.deb"
arm64_tarball="build/package-arm64/topas-tools-$version-aarch64-linux.tar.gz"
packages=("$zip" "$deb" "$tarball" "$arm64_deb" "$arm64_tarball")

# build_packages [--fresh] [PRESET...]: the workflows of the package presets named, by default
# of the web page and then of all three packages, so that the zip carries the page.
build_packages() {
  local fresh=() presets=(web windows-cross package package-arm64) preset
  [ "${1:-}" != --fresh ] || { fresh=(--fresh); shift; }
  [ $# -eq 0 ] || presets=("$@")
  for preset in "${presets[@]}"; do
    echo "== $preset"
    cmake --workflow --preset "$preset" "${fresh[@]}"
  done
}

# The test build, current: its end-to-end tests are what other builds' tools are run against.
build_tests() { [ -f build/test/CMakeCache.txt ] || cmake --preset test; cmake --build --preset test; }

# fail MESSAGE: a check failed; the script goes on, and finish_checks counts the failures.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# finish_checks WHAT: ends the script, with status 1 when a check failed.
finish_checks() {
  [ "$failures" -eq 0 ] || { echo "$failures $1 check(s) failed" >&2; exit 1; }
  echo "all $1 checks passed"
}

# expect_files DIR FILE...: folder DIR holds exactly the files listed (paths relative to it).
expect_files() {
  local dir="$1"; shift
  diff <(printf '%s\n' "$@" | sort) <(cd "$dir" && find . -type f | sed 's|^\./||' | sort) \
    || fail "files in $dir"
}

# expect_install DIR DOC: the files of `cmake --install` of a Linux build into DIR, with DOC
# its documentation folder (share/doc/topas-tools unless configured otherwise).
expect_install() {
  local dir="$1" doc="$2"
  expect_files "$dir" bin/topas2brisal bin/hklextract share/man/man1/topas2brisal.1.gz \
    share/man/man1/hklextract.1.gz "$doc/README" "$doc/LICENSE" "$doc/changelog.gz" \
    "$doc/examples/pawley.inp" "$doc/examples/pawley_named.out" "$doc/examples/answers.txt"
}

# run_step RUN STEP COMMAND...: COMMAND run in RUN/examples, its standard output, standard
# error and exit status recorded in RUN/console/STEP.stdout, .stderr and .status.
run_step() {
  local run="$1" step="$2" status=0; shift 2
  mkdir -p "$run/console"
  (cd "$run/examples" && "$@") >"$run/console/$step.stdout" 2>"$run/console/$step.stderr" \
    || status=$?
  echo "$status" >"$run/console/$step.status"
}

# run_example RUN FROM TOPAS2BRISAL HKLEXTRACT [PREFIX...]: the example of folder FROM, copied
# into RUN/examples, run there as the manual pages' EXAMPLES show it with those tools, each
# started through the command PREFIX, if any.
run_example() {
  local run="$1" from="$2" topas2brisal="$3" hklextract="$4"; shift 4
  mkdir -p "$run/examples"
  cp "$from/pawley.inp" "$from/pawley_named.out" "$from/answers.txt" "$run/examples/"
  run_step "$run" topas2brisal "$@" "$topas2brisal" pawley.inp pawley_named.inp
  run_step "$run" hklextract sh -c '"$@" < answers.txt' sh "$@" "$hklextract"
}
