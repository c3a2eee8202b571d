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

# The compiler's runtime DLLs (and Qt's, in a station build) from where the
# build found them; a program folder carries its own copies instead.
if [ -f "$build/wine-dll-path" ]; then
  WINEPATH=$(cat "$build/wine-dll-path")
  export WINEPATH
fi

# Qt's offscreen screens on Windows take their fonts from one folder only
# (none in a fresh Qt): the window tests get the screens' Japanese font there,
# so text measures as it does on the Linux build and on a station.
export QT_QPA_FONTDIR="Z:$build/fonts"
# Wine keeps the Unix variables named QT_* from Windows programs and passes
# WINEQT_* under the name without WINE: Qt's variables go that way.
for var in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$var=\"\$$var\""
done

export LOCPATH="$build/locale"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Locale and prefix are made once. Then one server and its system processes
# stay up between the programs of a test run (until 10 s after the last one),
# started apart from this program's output: had they inherited it, the test
# runner would wait for them to end. Parallel runs wait here until all is
# ready; what stays running must not hold the lock (9>&-).
(
  flock 9
  if [ ! -d "$build/fonts" ]; then
    mkdir -p "$build/fonts.new"
    for style in Regular Bold; do
      font=$(fc-match -f '%{file}' "Noto Sans CJK JP:style=$style" 2>/dev/null || true)
      [ -f "$font" ] && ln -sf "$font" "$build/fonts.new/"
    done
    mv "$build/fonts.new" "$build/fonts"
  fi
  if [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1 || true
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver --wait
  fi
  if wineserver -p10 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$build/wine.lock"

# Now and then (a few times in a thousand runs on a loaded machine) Wine fails
# to start a program at all: nothing runs and nothing is said. Such a start is
# tried once more; a program that ran and failed always says something.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
rc=0
wine "$@" >"$out" 2>"$err" || rc=$?
if [ "$rc" != 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  rc=0
  wine "$@" >"$out" 2>"$err" || rc=$?
fi
cat "$out"
cat "$err" >&2
exit "$rc"
