#!/bin/sh
# Runs a program of the Windows cross-build under Wine:
#   wine-run.sh BUILD_DIR PROGRAM.exe [ARGS...]
# Headless and quiet, in the build's own Wine prefix (BUILD_DIR/wine, made on
# first use), under the Japanese locale of the stations, so the ANSI code page
# is 932. The locale is compiled into BUILD_DIR/locale, so nothing outside the
# build folder changes.
set -eu
build=$(cd "$1" && pwd)
shift

export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export WINEARCH=win64
# No window, no Mono or Gecko installer prompts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if [ ! -d "$build/locale/ja_JP.UTF-8" ]; then
  mkdir -p "$build/locale"
  localedef -i ja_JP -f UTF-8 "$build/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
fi
export LOCPATH="$build/locale"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# The prefix is made once; parallel test runs wait for the first to finish it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init </dev/null >/dev/null 2>&1
      wineserver --wait
    fi
  ) 9>"$build/wine.lock"
fi

# One server and its system processes stay up between the programs of a test
# run (until 10 s after the last one), started apart from this program's
# output: had they inherited it, the test runner would wait for them to end.
if wineserver -p10 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi

exec wine "$@"
