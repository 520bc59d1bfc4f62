#!/usr/bin/env bash
# bash packaging/release.sh: every release file of the committed tree, in build/release-files
# with one SHA256SUMS: the Windows zip, the .deb and the tarball for x86-64 and for arm64, the
# source tarball topas-tools-<version>.tar.gz and the web page topas-tools-<version>.html. Each
# build starts afresh (cmake --fresh); the page is built first, so that the zip carries it.
#
# The files are the same bytes from every clone of the same commit, wherever it lies and
# whatever the umask: SOURCE_DATE_EPOCH, unless set, is the time of the last commit, and every
# archive is packed in name order with owner 0 and that time (packaging/pack.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source_dir="$PWD"
source packaging/source_date_epoch.sh
source .ci/common.sh
export LC_ALL=C TZ=UTC0
umask 022

build_packages --fresh
cp build/web/topas-tools.html "build/web/topas-tools-$version.html"
files=("${packages[@]}")

echo "== source tarball"
# The committed tree, one folder topas-tools-<version>, packed as the binary tarballs are.
source_stage="build/source-tarball"
rm -rf "$source_stage"
mkdir -p "$source_stage/topas-tools-$version"
git archive --format=tar HEAD | tar -x -C "$source_stage/topas-tools-$version"
chmod -R u=rwX,go=rX "$source_stage"
find "$source_stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  -C "$source_stage" -cf - "topas-tools-$version" | gzip -9n >"$source_stage/topas-tools-$version.tar.gz"
files+=("$source_stage/topas-tools-$version.tar.gz" "build/web/topas-tools-$version.html")

cmake -D PACKAGES="$(IFS=';'; echo "${files[*]}")" -D DIR=build/release-files \
  -P packaging/release_checksums.cmake
echo "== build/release-files (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
cat build/release-files/SHA256SUMS
