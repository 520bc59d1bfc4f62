# Sourced by pack.sh: the libraries that a build put into the tools, found in the build itself,
# and the notices that name them. Every header the compiler read (Ninja's dependency log) and
# every file the linker loaded (its map of each tool) that lies outside the source and the build
# tree belongs to a Debian package; dpkg says which, and its version and source package, at the
# time of the build. A file of no package, or a package no line below knows, stops the packing:
# a release never carries code whose licence it does not name.

# third_party_packages BUILD SOURCE MAP...: one line per package, "package version source
# source-version", sorted.
third_party_packages() {
  local build="$1" source="$2"; shift 2
  local source_real build_real path line owner
  source_real="$(realpath -m "$source")" build_real="$(realpath -m "$build")"
  # The decimal libraries' headers are read from their copy in the build tree
  # (cmake/decimal_libraries.cmake); each stands for the file it was copied from.
  local copies="$build_real/decimal_libraries/include" original include_dir
  local -a include_dirs=()
  for include_dir in $(sed -n 's/^TOPAS_TOOLS_\(FAST_FLOAT\|FMT\)_INCLUDE_DIR:[A-Z]*=//p' \
                         "$build/CMakeCache.txt"); do
    include_dirs+=("$include_dir")
  done
  local -a paths=()
  while IFS= read -r path; do
    if [[ "$path" == "$copies"/* ]]; then
      original=""
      for include_dir in "${include_dirs[@]}"; do
        [ -f "$include_dir/${path#"$copies"/}" ] && original="$(realpath "$include_dir/${path#"$copies"/}")"
      done
      [ -n "$original" ] || { echo "$path, which the build used, is a copy of no header" >&2; return 1; }
      paths+=("$original")
      continue
    fi
    case "$path" in "$source_real"/*|"$build_real"/*) ;; *) paths+=("$path") ;; esac
  done < <({ ninja -C "$build" -t deps | sed -n 's/^    \(\/.*\)$/\1/p'
             sed -n 's/^LOAD \(\/.*\)$/\1/p' "$@"; } | sort -u | xargs -r -d '\n' realpath -m \
           | sort -u)
  # One question to dpkg for all the files ("package[, package]: file" for each it knows).
  local -A owners=()
  while IFS= read -r line; do
    owners["${line#*: }"]="${line%%: *}"
  done < <(printf '%s\n' "${paths[@]}" | xargs -r -d '\n' dpkg-query -S 2>/dev/null || true)
  local packages=()
  for path in "${paths[@]}"; do
    owner="${owners[$path]:-}"
    # dpkg knows each file under the name its package gives it: /lib or /usr/lib on a system
    # whose /lib is a link to /usr/lib.
    [ -n "$owner" ] || owner="$(dpkg-query -S "${path#/usr}" 2>/dev/null \
      || dpkg-query -S "/usr$path" 2>/dev/null)" \
      || { echo "no Debian package holds $path, which the build used" >&2; return 1; }
    packages+=("${owner%%: /*}")
  done
  printf '%s\n' "${packages[@]}" | sed 's/, /\n/g; s/:[a-z0-9]*$//' | sort -u \
    | while IFS= read -r package; do
        dpkg-query -W -f '${Package} ${Version} ${source:Package} ${source:Version}\n' "$package"
      done
}

# library_of PACKAGE: sets library (what the package holds, as the notices name it), licence
# (its Debian short name, as in Debian's copyright format) and licence_files (the texts in
# /usr/share/common-licenses it refers to).
library_of() {
  case "$1" in
    libc6-dev|libc6-dev-*-cross)
      library="GNU C Library" licence="LGPL-2.1+" licence_files="LGPL-2.1" ;;
    linux-libc-dev|linux-libc-dev-*-cross)
      library="Linux kernel user-space API headers (constants and structures)"
      licence="GPL-2 with Linux-syscall-note exception" licence_files="GPL-2" ;;
    libstdc++-*-dev*|libgcc-*-dev*|g++-mingw-w64-*|gcc-mingw-w64-*)
      library="GCC runtime libraries (libstdc++, libgcc)"
      licence="GPL-3+ with GCC-exception-3.1 exception" licence_files="GPL-3" ;;
    mingw-w64-*-dev|mingw-w64-common)
      library="MinGW-w64 runtime (C runtime start-up and import libraries, winpthreads)"
      licence="ZPL-2.1 and public-domain and Expat" licence_files="" ;;
    libfmt-dev)
      library="{fmt}" licence="Expat" licence_files="" ;;
    libfast-float-dev)
      library="fast_float" licence="Apache-2.0 or Expat" licence_files="Apache-2.0" ;;
    *)
      echo "the licence of Debian package $1, which the build used, is not known here:" \
        "name it in packaging/third_party.sh" >&2
      return 1 ;;
  esac
}

# upstream_version VERSION: a Debian version without its epoch and Debian revision.
upstream_version() {
  local version="${1#*:}"
  echo "${version%-*}"
}

# write_third_party_text PACKAGES OUT: THIRD-PARTY.txt of the tarball and the zip: each library
# in the tools with its licence and where its source is, then the Debian copyright file of each
# package (notices and licence texts as Debian gives them) and the licence texts they refer to.
write_third_party_text() {
  local packages="$1" out="$2" package version source source_version texts=() copyrights=()
  {
    cat <<'EOF'
Libraries in topas2brisal and hklextract
========================================

The two programs are linked statically: each executable holds, besides the
code of this project (MIT licence, see LICENSE), parts of the libraries below,
taken from the Debian packages named with them at the time of the build. The
source of each is the Debian source package of the version given, at
https://sources.debian.org/src/<source package>/<version>/ or, for any
version ever released, https://snapshot.debian.org/package/<source
package>/<version>/ (or "apt-get source <source package>=<version>").

A security fix in one of these libraries reaches these programs only with a
new release of them, built again: installing the fixed library on your
system does not change them.

EOF
    while read -r package version source source_version; do
      library_of "$package"
      printf '* %s %s\n  Licence: %s\n  Debian package %s %s, from source package %s %s:\n  https://sources.debian.org/src/%s/%s/\n\n' \
        "$library" "$(upstream_version "$version")" "$licence" "$package" "$version" \
        "$source" "$source_version" "$source" "$source_version"
      [ -z "$licence_files" ] || texts+=($licence_files)
      copyrights+=("$(realpath "/usr/share/doc/$package/copyright")")
    done <<<"$packages"
    local file
    for file in $(printf '%s\n' "${copyrights[@]}" | sort -u); do
      printf '\n==== The Debian copyright file of %s\n\n' \
        "$(basename "$(dirname "$file")")"
      cat "$file"
    done
    for file in $(printf '%s\n' "${texts[@]}" | sort -u); do
      printf '\n==== %s (from /usr/share/common-licenses/%s)\n\n' "$file" "$file"
      cat "/usr/share/common-licenses/$file"
    done
  } >"$out"
}

# write_copyright PACKAGES LICENSE OUT: the .deb's copyright file in Debian's machine-readable
# format: the project's own Expat licence from LICENSE, and a paragraph for the executables
# naming the libraries in them, each licence as a paragraph of its own.
write_copyright() {
  local packages="$1" license="$2" out="$3" package version source source_version
  local holders
  holders="$(sed -n 's/^Copyright (c) //p' "$license")"
  [ -n "$holders" ] || { echo "$license holds no \"Copyright (c)\" line" >&2; return 1; }
  local comment="" licences=("Expat") gcc_copyright=""
  while read -r package version source source_version; do
    library_of "$package"
    comment+=" .
 $library $(upstream_version "$version"), $licence:
 Debian package $package $version,
 from source package $source $source_version,
 https://sources.debian.org/src/$source/$source_version/
"
    # "and" binds before "or" in Debian's licence expressions: a choice stands in parentheses.
    case "$licence" in *" or "*) licences+=("($licence)") ;; *) licences+=("$licence") ;; esac
    case "$licence" in *GCC-exception*) gcc_copyright="/usr/share/doc/$package/copyright" ;; esac
  done <<<"$packages"
  local all_licences
  all_licences="$(printf '%s\n' "${licences[@]}" | awk '!seen[$0]++' | sed ':a;N;$!ba;s/\n/ and /g')"
  {
    printf '%s\n' "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
      "Upstream-Name: topas-tools" "" "Files: *" "Copyright: $holders" "License: Expat" "" \
      "Files: usr/bin/*" "Copyright: $holders" \
      " and the authors of the libraries named below, as their copyright files name them" \
      "License: $all_licences" \
      "Comment: The tools are linked statically: each holds parts of these libraries," \
      " taken from Debian's packages at the time of the build. A security fix in them" \
      " reaches the tools only with a new release of this package."
    printf '%s' "$comment"
    printf '\nLicense: Expat\n'
    sed -n '/^Permission is hereby granted/,$p' "$license" | sed 's/^$/./; s/^/ /'
    local name
    while IFS= read -r name; do
      licence_paragraph "$name" "$gcc_copyright"
    done < <(printf '%s\n' "${licences[@]}" | sed 's/[()]//g; s/ and /\n/g; s/ or /\n/g' | sort -u)
  } >"$out"
}

# licence_paragraph NAME GCC_COPYRIGHT: the stand-alone paragraph of one licence short name of
# the executables' paragraph (the project's own Expat paragraph stands above).
licence_paragraph() {
  case "$1" in
    Expat) ;;
    LGPL-2.1+)
      printf '\nLicense: LGPL-2.1+\n%s\n' \
" This library is free software; you can redistribute it and/or modify it under
 the terms of the GNU Lesser General Public License as published by the Free
 Software Foundation; either version 2.1 of the License, or (at your option) any
 later version.
 .
 On Debian systems, the complete text of the GNU Lesser General Public License
 version 2.1 is in /usr/share/common-licenses/LGPL-2.1." ;;
    "GPL-2 with Linux-syscall-note exception")
      printf '\nLicense: GPL-2 with Linux-syscall-note exception\n%s\n' \
" The headers are distributed under the GNU General Public License version 2,
 with the note of the Linux kernel (LICENSES/exceptions/Linux-syscall-note):
 user programs that use the kernel services by normal system calls are not
 derived work of the kernel.
 .
 On Debian systems, the complete text of the GNU General Public License version
 2 is in /usr/share/common-licenses/GPL-2." ;;
    "GPL-3+ with GCC-exception-3.1 exception")
      local exception
      exception="$(awk '/^GCC RUNTIME LIBRARY EXCEPTION$/ { on = 1 } on { print }
        on && /^requirements of the license of GCC\.$/ { exit }' "$2")"
      [ -n "$exception" ] || { echo "no GCC Runtime Library Exception in $2" >&2; return 1; }
      printf '\nLicense: GPL-3+ with GCC-exception-3.1 exception\n%s\n .\n' \
" The libraries are free software; you can redistribute them and/or modify them
 under the terms of the GNU General Public License as published by the Free
 Software Foundation; either version 3, or (at your option) any later version,
 with the GCC Runtime Library Exception, version 3.1, below.
 .
 On Debian systems, the complete text of the GNU General Public License version
 3 is in /usr/share/common-licenses/GPL-3."
      printf '%s\n' "$exception" | sed 's/^$/./; s/^/ /' ;;
    Apache-2.0)
      printf '\nLicense: Apache-2.0\n%s\n' \
" Licensed under the Apache License, Version 2.0.
 .
 On Debian systems, the complete text of the Apache License version 2.0 is in
 /usr/share/common-licenses/Apache-2.0." ;;
    *)
      echo "no licence paragraph for $1: write it in packaging/third_party.sh" >&2
      return 1 ;;
  esac
}
