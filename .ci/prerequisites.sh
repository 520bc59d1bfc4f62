# Sourced by the CI scripts: what they need from the machine. CI runs as root on a clean machine
# without a terminal, so what is missing is installed with apt-get.

# The Wine loader: wine64 or wine on the PATH, else where Debian's wine64 package puts it.
wine_loader() {
  command -v wine64 || command -v wine || echo /usr/lib/wine/wine64
}

# The words that put a program after them in a process without address-space randomisation,
# one a line, where the system allows it (none where it does not, as under some container
# policies). Wine's loader then always finds room for the page it shares with its server;
# otherwise about one start in 3,000 ends before the Windows program with status 1, which a
# check that runs the program once takes for the program's own end.
no_randomisation_words() {
  if setarch "$(uname -m)" -R true 2>/dev/null; then printf '%s\n' setarch "$(uname -m)" -R; fi
}

# Installs the Debian packages given, if any.
install_packages() {
  [ $# -gt 0 ] || return 0
  echo "installing $*"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

# Installs the Debian package of each program that is missing, given as program:package pairs.
ensure_programs() {
  local missing=() pair
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
  done
  install_packages "${missing[@]}"
}

# Installs each Debian package that is not installed: for what is no program, such as headers.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
      missing+=("$package")
  done
  install_packages "${missing[@]}"
}

# The libraries of the decimal conversions, which every build of the tools uses (header-only).
ensure_decimal_libraries() {
  ensure_packages libfast-float-dev libfmt-dev
}

# What the web page's build needs: Debian's Emscripten, whose JavaScript steps take its acorn.
ensure_emscripten() { ensure_programs em++:emscripten; ensure_packages node-acorn; }

# What the web page's build and its tests in headless browsers need: Emscripten, Chromium,
# Firefox ESR (driven through WebDriver BiDi), Node.js with npm, and the locked npm packages of
# web/test (puppeteer-core), installed with npm ci.
ensure_web_prerequisites() {
  ensure_emscripten
  ensure_programs chromium:chromium firefox-esr:firefox-esr node:nodejs npm:npm
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
}

# Installs the Debian package of each module that Debian's Python cannot import, given as
# module:package pairs.
ensure_python_modules() {
  local pair
  for pair in "$@"; do
    /usr/bin/python3 -c "import ${pair%%:*}" 2>/dev/null || ensure_packages "${pair#*:}"
  done
}

# Quiet Wine in the project's own prefix; its first start makes the prefix, done once here rather
# than inside a timed test.
start_wine() {
  # Wine takes Unix file names and arguments in the locale's character set; in UTF-8 a name
  # outside ASCII reaches the Windows tools as its characters (the ANSI code page is then 1252).
  export LC_ALL=C.UTF-8
  # Wine's own messages stay out of the tools' standard error, which the tests compare, but for
  # the loader's failure to map its shared page before a program's main: the test harness runs
  # such a program again, and a run that meets it elsewhere shows why it ended.
  export WINEDEBUG=-all,err+virtual
  export WINEPREFIX="${WINEPREFIX:-${HOME:-/tmp}/.wine-topas-tools}"
  # One Wine server for all the runs of the tests, kept until 120 s after the last one ends
  # (stop_wine ends it at once):
  # without it each run starts and stops its own, and with it Wine's services, which takes
  # seconds and at times crashes at exit. Started before the first program, which would start
  # a server of its own.
  "$(wine_server)" -p120 </dev/null >/dev/null 2>&1 || true
  "$(wine_loader)" cmd /c exit >/dev/null 2>&1 || true
}

# Ends the Wine server and the Wine programs still running in the prefix.
stop_wine() {
  "$(wine_server)" -k >/dev/null 2>&1 || true
}

# The Wine server: on the PATH, else where Debian's wine packages put it.
wine_server() {
  command -v wineserver || echo /usr/lib/wine/wineserver
}
