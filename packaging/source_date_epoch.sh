# Sourced by the packing scripts, with source_dir set: SOURCE_DATE_EPOCH, the one time that
# every file of the release files carries, unless it is set already. It is the time of the last
# commit; in an unpacked source tarball, which is no git clone, the time of its CMakeLists.txt,
# which git archive set to that of the commit.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$source_dir")" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$source_dir" log -1 --format=%ct)"
  else
    SOURCE_DATE_EPOCH="$(stat -c %Y "$source_dir/CMakeLists.txt")"
  fi
fi
export SOURCE_DATE_EPOCH
