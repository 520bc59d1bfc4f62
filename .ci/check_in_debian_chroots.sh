#!/usr/bin/env bash
# bash .ci/check_in_debian_chroots.sh DEB TARBALL REFERENCE: installs the .deb and unpacks the
# tarball in fresh minimal Debian 11 and Debian 12 trees (debootstrap from the machine's own
# Debian mirror) and runs the bundled example there as a user without root rights, the files
# of each run and what its tools printed compared with REFERENCE (examples/ and console/ of the
# build's own run). A release whose tree cannot be had is reported and skipped, not failed.
# The trees are kept as tarballs in build/chroot, so that later runs need no download.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source .ci/common.sh
deb="$(realpath "$1")" tarball="$(realpath "$2")" reference="$(realpath "$3")"

# The Debian mirror of the machine's own package sources (deb822 .sources or one-line .list).
mirror="$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p; s/^deb  *\(\[[^]]*\]  *\)\{0,1\}\(http[^ ]*\) .*/\2/p' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
  2>/dev/null | grep -E "/debian/?$" | head -n 1 || true)"
if [ -z "$mirror" ]; then
  echo "SKIPPED: the machine's package sources name no Debian mirror"
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: the Debian trees need root (debootstrap, chroot); CI runs as root"
  exit 0
fi

# The trees made here, removed at the end however the check ends.
roots=()
trap 'rm -rf "${roots[@]}"' EXIT

# One example run as the README of the packages gives it, in the user's home: the example
# copied out of $1 (where the package put it) into $HOME/$3, then run with the tools in $2.
run_script="$(declare -f run_step run_example)"'
run_example "$HOME/$3" "$1" "$2"topas2brisal "$2"hklextract'

# Checks one Debian release, $1 its name (bullseye), $2 its number.
check_release() {
  local suite="$1" number="$2"
  local cached="build/chroot/debian$number-minbase.tar.gz"
  mkdir -p build/chroot
  if [ ! -s "$cached" ]; then
    echo "making the Debian $number tree from $mirror"
    local work; work="$(mktemp -d)"
    if ! debootstrap --variant=minbase --make-tarball="$PWD/$cached.part" "$suite" "$work" \
        "$mirror" >"$work.log" 2>&1; then
      echo "SKIPPED: no Debian $number tree could be had from $mirror ($(tail -n 1 "$work.log"))"
      rm -rf "$work" "$work.log" "$cached.part"
      return
    fi
    rm -rf "$work" "$work.log"
    mv "$cached.part" "$cached"
  fi
  local root; root="$(mktemp -d)"
  roots+=("$root")
  # mktemp gives a folder only root may enter; it is the chroot's /, open to everyone.
  chmod 755 "$root"
  if ! debootstrap --variant=minbase --unpack-tarball="$PWD/$cached" "$suite" "$root" \
      "$mirror" >"$root.log" 2>&1; then
    echo "SKIPPED: the Debian $number tree did not unpack ($(tail -n 1 "$root.log"))"
    rm -rf "$root" "$root.log"
    return
  fi
  rm -f "$root.log"
  echo "== Debian $number ($suite) chroot: the .deb installed, the tarball unpacked"
  mkdir -p "$root/tmp/packages"
  cp "$deb" "$tarball" "$root/tmp/packages/"
  printf '%s\n' "$run_script" >"$root/tmp/packages/run_example.sh"
  chroot "$root" dpkg -i "/tmp/packages/$(basename "$deb")" >/dev/null || fail "dpkg -i on Debian $number"
  chroot "$root" useradd --create-home --uid 4242 --user-group runner
  local as_user=(chroot --userspec=4242:4242 "$root" env -i HOME=/home/runner
    PATH=/usr/bin:/bin LANG=C.UTF-8 bash)
  "${as_user[@]}" /tmp/packages/run_example.sh /usr/share/doc/topas-tools/examples /usr/bin/ deb-run \
    || fail "the .deb's example on Debian $number"
  local top; top="$(basename "$tarball" .tar.gz)"
  "${as_user[@]}" -c "cd && tar -xzf /tmp/packages/$(basename "$tarball")" \
    || fail "unpacking the tarball on Debian $number"
  "${as_user[@]}" /tmp/packages/run_example.sh "/home/runner/$top/examples" "/home/runner/$top/bin/" \
    tarball-run || fail "the tarball's example on Debian $number"
  local run
  for run in deb-run tarball-run; do
    diff -r "$reference" "$root/home/runner/$run" || fail "$run on Debian $number"
  done
}

check_release bullseye 11
check_release bookworm 12

finish_checks "Debian chroot"
