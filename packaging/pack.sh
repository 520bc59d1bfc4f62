#!/usr/bin/env bash
# bash packaging/pack.sh SETTINGS OUT_DIR: packs the tools of one build (SETTINGS, the file
# pack_settings.sh that CMake writes into it) into OUT_DIR and prints the full name of each
# package made, one a line. Run by CPack (external_package.cmake) in the package step of the
# package workflows: on Linux the .deb and the tarball, for Windows the zip.
#
# Every package holds the same bytes whenever and wherever it is made from the same commit:
# the files are installed with `cmake --install` into a folder of their own, stripped, given
# the modes 0755 (folders and programs) or 0644 and the time SOURCE_DATE_EPOCH, and packed in
# the order of their names with owner and group 0; gzip writes no name and no time. CPack's own
# generators cannot give this: CMake 3.25 packs the files in the order the file system lists
# them, which tmpfs and ext4 do not share, keeps the folder modes of the umask, and counts the
# sizes of the folders themselves into the .deb's Installed-Size.
set -euo pipefail
settings="$1" out="$2"
# shellcheck source=/dev/null
source "$settings"
source "$source_dir/packaging/third_party.sh"
source "$source_dir/packaging/source_date_epoch.sh"
export LC_ALL=C TZ=UTC0
umask 022

stage="$out/stage"
rm -rf "$stage"
mkdir -p "$stage"

# install ROOT COMPONENT...: the files of the components under ROOT, the programs stripped of
# their symbols and of the compiler's .comment and .note sections.
install_components() {
  local root="$1" component; shift
  for component in "$@"; do
    cmake --install "$build_dir" --prefix "$root" --component "$component" >/dev/null
  done
}
strip_programs() {
  local program
  for program in "$@"; do
    "$strip" --strip-all --remove-section=.comment --remove-section=.note "$program"
  done
}
# The modes and times of every file under $1, the same for every umask and every build.
normalise() {
  chmod -R u=rwX,go=rX "$1"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
# tar_gz DIR TOP OUT: OUT, the folder TOP of DIR as a reproducible .tar.gz.
tar_gz() {
  tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" -C "$1" -cf - "$2" | gzip -9n >"$3"
}

# The libraries the build put into the tools, as dpkg knows them now.
packages="$(third_party_packages "$build_dir" "$source_dir" "${link_maps[@]}")"

if [ "$kind" = windows ]; then
  top="topas-tools-$version-win64"
  install_components "$stage/$top" tools Unspecified
  strip_programs "$stage/$top"/*.exe
  write_third_party_text "$packages" "$stage/third-party"
  # Every text of the zip has CR LF line ends.
  sed 's/$/\r/' "$stage/third-party" >"$stage/$top/THIRD-PARTY.txt"
  normalise "$stage/$top"
  rm -f "$out/$top.zip"
  # -X: no extra fields (owner, times beyond the one DOS time, which TZ=UTC0 writes as UTC).
  (cd "$stage" && find "$top" | sort | zip -q -X -9 -@ "$out/$top.zip")
  echo "$out/$top.zip"
  exit 0
fi

# The tarball: one folder, the tools in its bin.
top="topas-tools-$version-$processor-linux"
install_components "$stage/tarball/$top" tools tarball
strip_programs "$stage/tarball/$top/bin"/*
write_third_party_text "$packages" "$stage/tarball/$top/THIRD-PARTY.txt"
normalise "$stage/tarball"
tar_gz "$stage/tarball" "$top" "$out/$top.tar.gz"

# The .deb: the Unix tree under /usr, its control files made here.
root="$stage/deb"
install_components "$root/usr" tools Unspecified deb
strip_programs "$root/usr/bin"/*
write_copyright "$packages" "$source_dir/LICENSE" "$root/usr/$doc_dir/copyright"
mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
# Installed-Size in KiB as dpkg-gencontrol counts it: each file's size rounded up to whole KiB,
# and one for each folder, so that no file system's block or folder size enters it.
installed_size="$(cd "$root" && find usr -type f -printf '%s\n' \
  | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')"
installed_size=$((installed_size + $(cd "$root" && find usr -type d | wc -l)))
depends=""
if [ "$static" != ON ]; then
  # Tools linked with shared libraries depend on the packages of those libraries.
  mkdir -p "$stage/shlibdeps/debian"
  printf 'Source: topas-tools\n\nPackage: topas-tools\nArchitecture: any\n' \
    >"$stage/shlibdeps/debian/control"
  depends="$(cd "$stage/shlibdeps" && dpkg-shlibdeps -O "$root"/usr/bin/* 2>/dev/null \
    | sed -n 's/^shlibs:Depends=//p')"
fi
{
  printf '%s\n' "Package: topas-tools" "Version: $version-1" "Architecture: $deb_architecture" \
    "Multi-Arch: foreign" "Maintainer: $maintainer" "Installed-Size: $installed_size"
  [ -z "$depends" ] || echo "Depends: $depends"
  printf '%s\n' "Section: science" "Priority: optional" "Description: $summary"
  printf '%s\n' "$description" | sed 's/^$/./; s/^/ /'
} >"$root/DEBIAN/control"
normalise "$root"
deb="$out/topas-tools_$version-1_$deb_architecture.deb"
dpkg-deb --root-owner-group -Zgzip -z9 --build "$root" "$deb" >/dev/null

echo "$out/$top.tar.gz"
echo "$deb"
