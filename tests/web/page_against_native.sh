#!/usr/bin/env bash
# One case of the web page against the native tool:
#
#   page_against_native.sh CASE_DIR SOURCE EDIT TOOL ARG...
#
# makes the case's input from SOURCE (a file, copied, or "generate:N" for a generated output of
# N reflections) with the sed program EDIT (empty: unchanged), under the name of the first
# argument, in two fresh folders; runs the native tool in one as the page runs it (topas2brisal
# with the input's full path alone, as a dropped file; hklextract with the arguments typed at
# its prompts, on standard input), and the page through web/test/drive.mjs in the other; then
# compares the console text, the exit status and every file written, byte for byte, and checks
# that the reflection file was saved under the name that parameter_input.asc gives. The zip
# the page saves must hold exactly the files written. REFUSED=1: the page must refuse the
# answers before the run, save nothing, and say why. Environment: TOPAS2BRISAL, HKLEXTRACT (the
# native tools), GENERATOR (bench/generate_topas_output), PAGE (the page; SERVED=1: served over
# http), DRIVE (web/test/drive.mjs, whose node_modules `npm ci` in web/test installs; BROWSER,
# WIDTH, THROW and QUERY go on to it).
# Exit status 77, which ctest counts as skipped, when the machine has no Node.js or no such
# browser that starts: the page is then not tried at all.
set -euo pipefail

case_dir=$1 source=$2 edit=$3 tool=$4
shift 4
input_name=$1

if [[ ! -f $PAGE ]]; then
  echo "no page at $PAGE: build it with cmake --workflow --preset web"
  exit 1
fi
if ! command -v node >/dev/null; then
  echo "skipped: no Node.js here (Debian: nodejs)"
  exit 77
fi
if [[ ! -x ${CHROMIUM:-/usr/bin/chromium} ]]; then
  echo "skipped: no Chromium at ${CHROMIUM:-/usr/bin/chromium} (Debian: chromium)"
  exit 77
fi
if [[ ! -d $(dirname "$DRIVE")/node_modules/puppeteer-core ]]; then
  echo "puppeteer-core is not installed: run npm ci in $(dirname "$DRIVE")"
  exit 1
fi

rm -rf "$case_dir"
mkdir -p "$case_dir/native" "$case_dir/page"
native=$(cd "$case_dir/native" && pwd)
page=$(cd "$case_dir/page" && pwd)

if [[ $source == generate:* ]]; then
  "$GENERATOR" "${source#generate:}" 14 "$native/$input_name" >/dev/null
else
  sed -e "${edit:-}" "$source" >"$native/$input_name"
fi
cp "$native/$input_name" "$page/$input_name"

if [[ ${BROWSER:-} == firefox ]] && ! command -v "${FIREFOX:-firefox-esr}" >/dev/null; then
  echo "skipped: no Firefox on this machine (Debian: apt-get install firefox-esr)"
  exit 77
fi

status=0
if [[ $tool == topas2brisal ]]; then
  (cd "$native" && "$TOPAS2BRISAL" "$native/$input_name" >console.txt 2>&1) || status=$?
else
  (cd "$native" && printf '%s\n' "$@" | "$HKLEXTRACT" >console.txt 2>&1) || status=$?
fi
echo "$status" >"$native/status"

# SERVED=1: the page comes from a web server on this machine rather than from the disk.
address=$PAGE
if [[ ${SERVED:-} == 1 ]]; then
  python3 -u -m http.server --bind 127.0.0.1 0 --directory "$(dirname "$PAGE")" \
    >"$case_dir/server.log" 2>&1 &
  server=$!
  trap 'kill "$server"' EXIT
  for _ in $(seq 100); do
    port=$(grep -o 'port [0-9]*' "$case_dir/server.log" | grep -o '[0-9]*' || true)
    [[ -n $port ]] && break
    sleep 0.1
  done
  [[ -n $port ]] || { echo "the web server did not start"; exit 1; }
  address="http://127.0.0.1:$port/$(basename "$PAGE")"
fi
node "$DRIVE" "$address" "$tool" "$page" "$@"

if [[ ${REFUSED:-} == 1 ]]; then
  saved=$(cd "$page" && ls -A | grep -v -x -F -e status -e console.txt -e "$input_name" || true)
  if [[ $(head -c 9 "$page/status") != "refused: " ]]; then
    echo "the page ran the case instead of refusing it: status $(cat "$page/status")"
    exit 1
  elif [[ -n $saved || -s $page/console.txt ]]; then
    echo "the page refused the case but saved: $saved $(cat "$page/console.txt" 2>/dev/null)"
    exit 1
  fi
  echo "refused before the run: $(cat "$page/status")"
  exit 0
fi

failed=0
# The page runs in its folder /work: the full paths of the reports name it there.
sed -e "s|$native/|/work/|g" "$native/console.txt" >"$case_dir/native_console.txt"
if ! cmp -s "$case_dir/native_console.txt" "$page/console.txt"; then
  echo "console text differs:"
  diff <(cat -A "$case_dir/native_console.txt") <(cat -A "$page/console.txt") || true
  failed=1
fi
if ! cmp -s "$native/status" "$page/status"; then
  echo "exit status: native $(cat "$native/status"), page $(cat "$page/status")"
  failed=1
fi

written=()
for file in "$native"/*; do
  name=$(basename "$file")
  [[ $name == console.txt || $name == status || $name == "$input_name" ]] && continue
  written+=("$name")
  if [[ ! -f $page/$name ]]; then
    echo "the page saved no $name"
    failed=1
  elif ! cmp "$file" "$page/$name"; then
    failed=1
  fi
done
# The downstream program looks for the reflection file under the name parameter_input.asc gives,
# on the line after INPUT DATA FILE: with four blanks after it.
if [[ -f $native/parameter_input.asc && $(cat "$native/status") == 0 ]]; then
  named=$(awk 'found { sub(/\r$/, ""); sub(/    $/, ""); print; exit } /^INPUT DATA FILE:/ { found = 1 }' \
    "$native/parameter_input.asc")
  if [[ ! -f $page/$named ]]; then
    echo "parameter_input.asc names \"$named\", which the page did not save"
    failed=1
  fi
fi
zips=()
for file in "$page"/*; do
  name=$(basename "$file")
  [[ $name == console.txt || $name == status || $name == "$input_name" ]] && continue
  if [[ $name == *_files.zip ]]; then
    zips+=("$name")
  elif [[ ! -e $native/$name ]]; then
    echo "the page saved $name, which the native tool did not write"
    failed=1
  fi
done
# The page offers the files at once when there are more than one.
if [[ ${#written[@]} -gt 1 ]]; then
  if [[ ${#zips[@]} -ne 1 ]]; then
    echo "the page saved ${#zips[@]} zip files, not one"
    failed=1
  else
    mkdir "$case_dir/unzipped"
    python3 - "$page/${zips[0]}" "$case_dir/unzipped" "${written[@]}" <<'EOF' || failed=1
import sys, zipfile
archive, folder, expected = sys.argv[1], sys.argv[2], sorted(sys.argv[3:])
with zipfile.ZipFile(archive) as z:
    if z.testzip() is not None:
        sys.exit("the zip is damaged")
    names = sorted(z.namelist())
    if names != expected:
        sys.exit(f"the zip holds {names}, not {expected}")
    z.extractall(folder)
EOF
    for name in "${written[@]}"; do
      [[ -f $case_dir/unzipped/$name ]] && { cmp "$native/$name" "$case_dir/unzipped/$name" || failed=1; }
    done
  fi
fi
exit "$failed"
