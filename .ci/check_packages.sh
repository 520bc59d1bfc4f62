#!/usr/bin/env bash
# Makes the web page and the release packages with their workflows and checks what they ship:
# the Windows zip is unpacked into a fresh folder, its texts, manifests and page checked, and its
# bundled example run there under Wine, through cmd as its README tells; the .deb is unpacked
# with dpkg-deb -x into a scratch root and the tarball into a folder, and their tools run the
# same example, then again in fresh Debian 11 and 12 trees as a user without root rights. Every
# file of each run, and each tool's standard output, standard error and exit status, must equal
# those of the Linux build's run. The .deb of each processor is checked by lintian, the man
# pages by groff and mandoc, the packages by their SHA256SUMS. Run after .ci/check_release.sh,
# whose builds it reuses.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source .ci/prerequisites.sh
source .ci/common.sh
# dpkg-shlibdeps finds the libraries that a .deb of shared-linked tools depends on; lintian
# checks the .deb, groff and mandoc the man pages, man finds them; debootstrap makes the fresh
# Debian trees.
ensure_programs x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64 "$(wine_loader):wine64" \
  aarch64-linux-gnu-g++:g++-aarch64-linux-gnu dpkg-shlibdeps:dpkg-dev lintian:lintian \
  mandoc:mandoc groff:groff-base man:man-db debootstrap:debootstrap zip:zip
ensure_decimal_libraries
ensure_emscripten
# The zip's tools are each run once, so Wine starts them without address-space randomisation.
mapfile -t wine_run < <(no_randomisation_words; wine_loader)

build_packages

scratch="$(mktemp -d)"
trap 'stop_wine; rm -rf "$scratch"' EXIT

# The tools of the run in $1 both ended with status 0.
expect_success() {
  local step
  for step in topas2brisal hklextract; do
    [ "$(cat "$1/console/$step.status")" = 0 ] || fail "$step in $1: status $(cat "$1/console/$step.status")"
  done
}

# Compares every file of the example run in $1, and what its tools printed, with the reference
# run (in $2, by default the Linux build's run).
compare_with_reference() {
  local part reference="${2:-$scratch/reference}"
  for part in examples console; do
    diff -r "$reference/$part" "$1/$part" || fail "$part of the run in $1"
  done
}

echo "== the Linux build's run of the example"
run_example "$scratch/reference" examples \
  "$PWD/build/package/topas2brisal/topas2brisal" "$PWD/build/package/hklextract/hklextract"
expect_files "$scratch/reference/examples" pawley.inp pawley_named.out answers.txt \
  pawley_named.inp pawley.hkl parameter_input.asc advanced.asc
expect_success "$scratch/reference"

echo "== $zip"
top="topas-tools-$version-win64"
mkdir "$scratch/zip"
cmake -E chdir "$scratch/zip" cmake -E tar xf "$PWD/$zip"
# The web page was built first (build_packages), so the zip carries it.
expect_files "$scratch/zip" "$top/topas2brisal.exe" "$top/hklextract.exe" "$top/README.txt" \
  "$top/LICENSE.txt" "$top/THIRD-PARTY.txt" "$top/examples/pawley.inp" "$top/examples/pawley_named.out" \
  "$top/examples/answers.txt" "$top/topas-tools-$version.html"
cmp "$scratch/zip/$top/topas-tools-$version.html" build/web/topas-tools.html \
  || fail "the web page in the zip is not the one built"
# Every text in the zip has CR LF line ends, the last line included, as Windows editors show
# them; the license and the answers are the same texts as in the source.
for text in README.txt LICENSE.txt THIRD-PARTY.txt examples/pawley.inp examples/pawley_named.out \
  examples/answers.txt; do
  file="$scratch/zip/$top/$text"
  { [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] \
    && ! grep -q $'[^\r]$' "$file" && ! grep -qx '' "$file"; } \
    || fail "$text in the zip has a line without CR LF"
done
cmp <(tr -d '\r' <"$scratch/zip/$top/LICENSE.txt") LICENSE || fail "LICENSE.txt in the zip"
cmp <(tr -d '\r' <"$scratch/zip/$top/examples/answers.txt") examples/answers.txt \
  || fail "answers.txt in the zip"
# Each library in the .exe files, with its licence and the Debian source package of its code.
# The decimal libraries, header-only in every build, with their source packages.
decimal_libraries=("{fmt}" "from source package fmtlib" "fast_float" "from source package fast-float")
# expect_mentions FILE TEXT...: FILE holds each text (a library, its source package, ...).
expect_mentions() {
  local file="$1" needed; shift
  for needed in "$@"; do
    grep -qF -- "$needed" "$file" || fail "$file does not mention $needed"
  done
}
expect_mentions "$scratch/zip/$top/THIRD-PARTY.txt" "GCC runtime libraries" \
  "GPL-3+ with GCC-exception-3.1 exception" "from source package gcc-mingw-w64" \
  "MinGW-w64 runtime" "from source package mingw-w64" "GCC RUNTIME LIBRARY EXCEPTION" \
  "A security fix in one of these libraries" "${decimal_libraries[@]}"
# The README is the guide of a user who does not build software: it says what the TOPAS input
# must hold, names no build tool and no file that the zip does not hold.
readme="$scratch/zip/$top/README.txt"
expect_mentions "$readme" gof do_errors C_matrix_normalized "Press Enter to close this window." \
  "cmd /c \"..\\hklextract.exe < answers.txt\"" "LICENSE.txt" "More info" "Run anyway" \
  "..\\hklextract.exe pawley_named.out pawley.hkl o" "_named before its extension"
# It says where the page is: in this folder, as the zip carries it; in the zip of a build
# configured before the page was built, only beside the zip.
page_lines() { grep -F "topas-tools-$version.html" "$1" | tr -d '\r'; }
[ "$(page_lines "$readme")" = "    topas-tools-$version.html
topas-tools-$version.html, in this folder and published beside this zip." ] \
  || fail "README.txt on the page in the zip: $(page_lines "$readme")"
cmake --preset windows-cross -B "$scratch/no-page" -D TOPAS_TOOLS_WEB_PAGE_FOR_ZIP="$scratch/none" >/dev/null
[ "$(page_lines "$scratch/no-page/packaging/README.txt")" = \
  "topas-tools-$version.html, published beside this zip." ] \
  || fail "README.txt of a zip without the page: $(page_lines "$scratch/no-page/packaging/README.txt")"
! grep -qF .html "$scratch/no-page/packaging/cmake_install.cmake" || fail "a page in the zip without one"
# ASCII only, so that "type README.txt" in cmd shows it right whatever the console's code page,
# as Notepad does.
LC_ALL=C grep -q '[^[:print:][:space:]]' "$readme" && fail "README.txt holds a character outside ASCII"
for unwanted in MinGW Wine README.md CMake; do
  grep -qiw -- "$unwanted" "$readme" && fail "README.txt mentions $unwanted"
done
# Each .exe carries the application manifest (the rights of the user who starts it, Windows 10
# and 11, long paths) and the version resource, its texts in UTF-16, each value after its key.
for exe in topas2brisal hklextract; do
  for setting in 'level="asInvoker"' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>'; do
    grep -qaF -- "$setting" "$scratch/zip/$top/$exe.exe" || fail "$exe.exe: no $setting in its manifest"
  done
  for key in FileVersion ProductVersion; do
    value="$(x86_64-w64-mingw32-strings -el "$scratch/zip/$top/$exe.exe" | grep -A1 -x "$key" | tail -n 1)"
    [ "$value" = "$version" ] || fail "$key of $exe.exe: $value"
  done
done
# The shipped tools take no settings: no environment variable of the test builds is in them.
for exe in "$PWD/build/package/topas2brisal/topas2brisal" "$PWD/build/package/hklextract/hklextract" \
  "$scratch/zip/$top/topas2brisal.exe" "$scratch/zip/$top/hklextract.exe"; do
  if strings "$exe" | grep -q 'HKLEXTRACT_\|TOPAS_TOOLS_'; then fail "an environment setting in $exe"; fi
done
start_wine
# The commands of the zip's README, given to cmd.
run_step "$scratch/zip/$top" topas2brisal "${wine_run[@]}" cmd /c '..\topas2brisal.exe pawley.inp pawley_named.inp'
run_step "$scratch/zip/$top" hklextract "${wine_run[@]}" cmd /c '..\hklextract.exe < answers.txt'
# The zip's answers differ from the reference's only by their CR LF line ends (checked above);
# every file written and every console output must still be the same.
cp -r "$scratch/reference" "$scratch/reference-crlf"
cp "$scratch/zip/$top/examples/answers.txt" "$scratch/reference-crlf/examples/answers.txt"
compare_with_reference "$scratch/zip/$top" "$scratch/reference-crlf"

# Names outside ASCII: the zip's tools under Wine against the Linux build, given the same names
# (as arguments, and typed through a pipe). parameter_input.asc names the reflection file in the
# ANSI code page on Windows (1252 under Wine) and in UTF-8 on Linux; everything else is equal.
unicode_input="Müller δ 結果.inp"
unicode_named="Müller δ 結果_named.inp"
unicode_output="Müller δ 結果_named.out"
unicode_answers="$unicode_output
out_ü.hkl
o
"
# Runs the example under the names above in $1/examples with the tools $2 (topas2brisal) and
# $3 (hklextract), each started through the command prefix that follows, if any.
run_unicode_example() {
  local run="$1" topas2brisal="$2" hklextract="$3"; shift 3
  mkdir -p "$run/examples"
  cp examples/pawley.inp "$run/examples/$unicode_input"
  cp examples/pawley_named.out "$run/examples/$unicode_output"
  printf '%s' "$unicode_answers" >"$run/examples/answers.txt"
  run_step "$run" topas2brisal "$@" "$topas2brisal" "$unicode_input" "$unicode_named"
  run_step "$run" hklextract sh -c '"$@" < answers.txt' sh "$@" "$hklextract"
}
run_unicode_example "$scratch/unicode-reference" "$PWD/build/package/topas2brisal/topas2brisal" \
  "$PWD/build/package/hklextract/hklextract"
expect_success "$scratch/unicode-reference"
run_unicode_example "$scratch/unicode-zip" "$scratch/zip/$top/topas2brisal.exe" \
  "$scratch/zip/$top/hklextract.exe" "${wine_run[@]}"
iconv -f UTF-8 -t CP1252 "$scratch/unicode-reference/examples/parameter_input.asc" \
  >"$scratch/parameter_input.cp1252"
mv "$scratch/parameter_input.cp1252" "$scratch/unicode-reference/examples/parameter_input.asc"
diff -r "$scratch/unicode-reference" "$scratch/unicode-zip" || fail "the zip's run on Unicode names"

echo "== man pages"
man_pages=build/package/packaging/linux/man
for page in "$man_pages"/*.1; do
  # groff -ww warns of every fault it knows; mandoc's lint from warnings up.
  warnings="$(groff -man -ww -z "$page" 2>&1)"
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  mandoc -T lint -W warning "$page" || fail "mandoc lint on $page"
done

echo "== $deb"
# check_fields DEB ARCHITECTURE: the fields of the .deb of that processor.
check_fields() {
  local fields
  fields="$(dpkg-deb -f "$1" Package Version Architecture Multi-Arch Section Priority Depends)"
  [ "$fields" = "Package: topas-tools
Version: $version-1
Architecture: $2
Multi-Arch: foreign
Section: science
Priority: optional" ] || fail "package fields of $1: $fields"
}
check_fields "$deb" "$(dpkg --print-architecture)"
check_fields "$arm64_deb" arm64
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
long_line="$(dpkg-deb -f "$deb" Description | awk 'length > 80')"
[ -z "$long_line" ] || fail "Description lines over 80 characters: $long_line"
# lintian: no error and no warning. Left: the Maintainer has no address until the project has a
# public one (malformed-contact), and so has the signature of each entry of the Debian
# changelog, which Debian's format requires (bogus-mail-host-in-debian-changelog); both go
# when TOPAS_TOOLS_MAINTAINER holds "Name <address>".
for package in "$deb" "$arm64_deb"; do
  lintian --fail-on error,warning \
    --suppress-tags malformed-contact,bogus-mail-host-in-debian-changelog "$package" \
    || fail "lintian on $package"
done
dpkg-deb -x "$deb" "$scratch/deb-root"
doc="usr/share/doc/topas-tools"
expect_files "$scratch/deb-root" usr/bin/topas2brisal usr/bin/hklextract "$doc/README" \
  "$doc/copyright" "$doc/changelog.gz" "$doc/changelog.Debian.gz" \
  usr/share/man/man1/topas2brisal.1.gz usr/share/man/man1/hklextract.1.gz \
  usr/share/lintian/overrides/topas-tools \
  "$doc/examples/pawley.inp" "$doc/examples/pawley_named.out" "$doc/examples/answers.txt"
# The copyright file in Debian's machine-readable format, its licence text that of LICENSE.
[ "$(head -n 1 "$scratch/deb-root/$doc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
  || fail "copyright is not machine-readable"
cmp <(awk 'prev == "" && /^License: Expat$/ { on = 1 } on && /^$/ { exit } on && prev != "" { print }
        { prev = $0 }' \
        "$scratch/deb-root/$doc/copyright" | sed 's/^ \.$//; s/^ //') \
    <(sed -n '/^Permission is hereby granted/,$p' LICENSE) || fail "licence text in copyright"
# The executables' paragraph names every library linked in, each licence in a paragraph of its
# own, with the Debian source package of the build.
copyright="$scratch/deb-root/$doc/copyright"
# The licences of usr/bin/*: the project's own, then each library's.
tools_licence="$(sed -n '/^Files: usr\/bin\/\*/,/^$/s/^License: //p' "$copyright")"
for licence in "LGPL-2.1+" "GPL-3+ with GCC-exception-3.1 exception" "(Apache-2.0 or Expat)"; do
  [[ "$tools_licence" == "Expat and "*"$licence"* ]] || fail "copyright: $licence for usr/bin/*"
done
expect_mentions "$copyright" "GNU C Library" "from source package glibc" \
  "GCC runtime libraries" "from source package gcc-" "License: LGPL-2.1+" \
  "License: GPL-3+ with GCC-exception-3.1 exception" "GCC RUNTIME LIBRARY EXCEPTION" \
  "/usr/share/common-licenses/LGPL-2.1" "/usr/share/common-licenses/GPL-3" \
  "${decimal_libraries[@]}"
# Documentation compressed as Debian compresses it (gzip -9n), each the file it is made from.
zcmp() { cmp <(gzip -dc "$scratch/deb-root/$1") "$2" || fail "$1 is not $2 gzipped"; }
zcmp "$doc/changelog.gz" CHANGELOG.md
zcmp usr/share/man/man1/topas2brisal.1.gz "$man_pages/topas2brisal.1"
zcmp usr/share/man/man1/hklextract.1.gz "$man_pages/hklextract.1"
for gz in "$doc/changelog.gz" "$doc/changelog.Debian.gz" usr/share/man/man1/topas2brisal.1.gz \
    usr/share/man/man1/hklextract.1.gz; do
  file -b "$scratch/deb-root/$gz" | grep -q 'max compression' || fail "$gz: not gzip -9"
done
# The newest Debian changelog entry is this package's version.
[ "$(gzip -dc "$scratch/deb-root/$doc/changelog.Debian.gz" | head -n 1)" = \
  "topas-tools ($version-1) unstable; urgency=medium" ] || fail "changelog.Debian.gz heading"
# man finds the pages where the package puts them.
for tool in topas2brisal hklextract; do
  MANPATH="$scratch/deb-root/usr/share/man" man -P cat "$tool" 2>/dev/null | grep -q "^NAME" \
    || fail "man $tool"
done
# The tools need no library at all: file and ldd say statically linked.
check_static() {
  file -b "$1" | grep -Eq 'static-pie linked|statically linked' || fail "$1: $(file -b "$1")"
  ! ldd "$1" 2>&1 | grep -q '=>' || fail "$1 needs libraries: $(ldd "$1" 2>&1)"
  # Stripped as Debian strips: no symbols, no .comment section naming the compiler.
  ! readelf -S "$1" | grep -q '\.comment\|\.symtab' || fail "$1 keeps .comment or .symtab"
}
check_static "$scratch/deb-root/usr/bin/topas2brisal"
check_static "$scratch/deb-root/usr/bin/hklextract"
# The help of the tools names the README where the .deb puts it.
for tool in topas2brisal hklextract; do
  [ "$("$scratch/deb-root/usr/bin/$tool" --help | tail -n 1)" = "/$doc/README" ] \
    || fail "the help of $tool does not end with /$doc/README"
done
# The example is copied out of the documentation, as a user would, and run there.
run_example "$scratch/deb-run" "$scratch/deb-root/$doc/examples" \
  "$scratch/deb-root/usr/bin/topas2brisal" "$scratch/deb-root/usr/bin/hklextract"
compare_with_reference "$scratch/deb-run"

echo "== $tarball"
top="topas-tools-$version-x86_64-linux"
mkdir "$scratch/tarball"
tar -xzf "$tarball" -C "$scratch/tarball"
expect_files "$scratch/tarball" "$top/bin/topas2brisal" "$top/bin/hklextract" "$top/README" \
  "$top/LICENSE" "$top/THIRD-PARTY.txt" "$top/CHANGELOG.md" "$top/topas2brisal.1" "$top/hklextract.1" \
  "$top/examples/pawley.inp" "$top/examples/pawley_named.out" "$top/examples/answers.txt"
cmp "$scratch/tarball/$top/README" "$scratch/deb-root/$doc/README" || fail "README of the tarball"
cmp "$scratch/tarball/$top/LICENSE" LICENSE || fail "LICENSE in the tarball"
expect_mentions "$scratch/tarball/$top/THIRD-PARTY.txt" "GNU C Library" \
  "from source package glibc" "GCC runtime libraries" "from source package gcc-" \
  "GCC RUNTIME LIBRARY EXCEPTION" "GNU LESSER GENERAL PUBLIC LICENSE" \
  "A security fix in one of these libraries" "${decimal_libraries[@]}"
check_static "$scratch/tarball/$top/bin/topas2brisal"
check_static "$scratch/tarball/$top/bin/hklextract"
run_example "$scratch/tarball-run" "$scratch/tarball/$top/examples" \
  "$scratch/tarball/$top/bin/topas2brisal" "$scratch/tarball/$top/bin/hklextract"
compare_with_reference "$scratch/tarball-run"

echo "== cmake --install"
# The Unix tree of the .deb, without the files that only a Debian package needs, and LICENSE
# for the copyright file.
cmake --install build/package --prefix "$scratch/install" >/dev/null
expect_install "$scratch/install" share/doc/topas-tools

echo "== fresh Debian systems"
bash .ci/check_in_debian_chroots.sh "$deb" "$tarball" "$scratch/reference" \
  || fail "the packages in fresh Debian systems"

echo "== SHA256SUMS beside the packages"
# Each workflow leaves SHA256SUMS beside its packages (build/release-files, with all of them, is
# checked by .ci/check_release.sh).
for package in "${packages[@]}"; do
  (cd "$(dirname "$package")" && grep -q "  $(basename "$package")\$" SHA256SUMS \
    && sha256sum --strict -c SHA256SUMS) || fail "SHA256SUMS beside $package"
done

finish_checks package
