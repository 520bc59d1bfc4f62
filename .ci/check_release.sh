#!/usr/bin/env bash
# Makes the release files twice and compares them byte for byte: once here with umask 022, once
# in a fresh clone of the same commit on tmpfs (/dev/shm, when the machine has it) with umask
# 077. Where a file differs, diffoscope shows how. Then checks SHA256SUMS, and builds the source
# tarball, unpacked in a fresh folder, with the README's two commands, and installs it. The
# builds of the first run stay in build/ for the package checks that follow.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source .ci/prerequisites.sh
source .ci/common.sh
ensure_programs x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64 \
  aarch64-linux-gnu-g++:g++-aarch64-linux-gnu zip:zip diffoscope:diffoscope-minimal
ensure_decimal_libraries
ensure_emscripten

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "the tree has changes that are not committed: the clone would build another tree" >&2
  exit 1
fi

echo "== release files, umask 022, in $PWD"
(umask 022 && bash packaging/release.sh)

scratch_parent=/dev/shm
[ -d "$scratch_parent" ] && [ -w "$scratch_parent" ] || scratch_parent="${TMPDIR:-/tmp}"
second="$(mktemp -d "$scratch_parent/topas-tools-release.XXXXXX")"
scratch="$(mktemp -d)"
trap 'rm -rf "$second" "$scratch"' EXIT
git clone --quiet "$PWD" "$second/clone"
echo "== release files, umask 077, in $second/clone"
(cd "$second/clone" && umask 077 && bash packaging/release.sh)

echo "== the two runs compared"
first_files="$(cd build/release-files && ls)"
[ "$first_files" = "$(cd "$second/clone/build/release-files" && ls)" ] \
  || fail "the two runs made other files"
for file in $first_files; do
  if cmp -s "build/release-files/$file" "$second/clone/build/release-files/$file"; then
    echo "same bytes: $file"
  else
    fail "$file differs between the two runs"
    diffoscope --text - "build/release-files/$file" "$second/clone/build/release-files/$file" \
      | head -n 200 || true
  fi
done

echo "== SHA256SUMS"
(cd build/release-files && sha256sum --strict -c SHA256SUMS) || fail "SHA256SUMS"
[ "$(cut -d' ' -f3 build/release-files/SHA256SUMS)" = "$(basename -a "${packages[@]}" \
  "topas-tools-$version.tar.gz" "topas-tools-$version.html")" ] \
  || fail "SHA256SUMS lists other files: $(cut -d' ' -f3 build/release-files/SHA256SUMS)"

echo "== the source tarball built with the README's commands"
source_tarball="build/release-files/topas-tools-$version.tar.gz"
[ "$(tar -tzf "$source_tarball" | cut -d/ -f1 | sort -u)" = "topas-tools-$version" ] \
  || fail "the source tarball has other top folders than topas-tools-$version"
tar -xzf "$source_tarball" -C "$scratch"
unpacked="$scratch/topas-tools-$version"
(cd "$unpacked" && cmake --workflow --preset example) || fail "the example workflow in the source tarball"
echo "== cmake --install right after the example workflow"
cmake --install "$unpacked/build/release" --prefix "$scratch/example-install" >/dev/null \
  || fail "cmake --install after the example workflow"
expect_install "$scratch/example-install" share/doc/topas-tools
(cd "$unpacked" && cmake --workflow --preset test) || fail "the test workflow in the source tarball"

echo "== cmake --install of that build with CMAKE_INSTALL_DOCDIR set"
# The release build of the example, configured again with a folder of its own for the
# documentation; the install puts LICENSE (not the .deb's copyright file) there, and the man
# pages and the help of both tools name that folder.
doc="$scratch/prefix/share/doc/custom-docs"
cmake -S "$unpacked" --preset release -DCMAKE_INSTALL_PREFIX="$scratch/prefix" \
  -DCMAKE_INSTALL_DOCDIR=share/doc/custom-docs >/dev/null
cmake --build "$unpacked/build/release" >/dev/null
cmake --install "$unpacked/build/release" >/dev/null
expect_install "$scratch/prefix" share/doc/custom-docs
cmp "$doc/LICENSE" LICENSE || fail "LICENSE of cmake --install"
gzip -dc "$scratch/prefix/share/man/man1/hklextract.1.gz" | grep -qF "${doc//-/\\-}/examples" \
  || fail "the man page does not name the installed example's folder"
for tool in topas2brisal hklextract; do
  [ "$("$scratch/prefix/bin/$tool" --help | tail -n 1)" = "$doc/README" ] \
    || fail "the help of $tool does not end with the installed README"
done
# Removing the installed files again, as docs/packaging.md says.
xargs -d '\n' rm -f <"$unpacked/build/release/install_manifest.txt"
[ -z "$(find "$scratch/prefix" -type f)" ] || fail "files left after the removal of docs/packaging.md"

finish_checks release
