#!/bin/sh
# Builds the lean shared Qt 6 for 64-bit Windows that the station's Windows
# build links against, from Debian's own qt6-base source package, with
# Debian's mingw-w64 (posix threads). Built once per machine into a cache
# outside the clone and reused by every later clone:
#   windows-qt.sh            prints the install prefix, building it first if needed
# TAVRILO_CACHE moves the cache (default /var/cache/tavrilo). The prefix is
# keyed by the Qt version and a hash of the configure options, so a change of
# options builds a new one; a lock keeps two builds from running at once.
set -eu

cache=${TAVRILO_CACHE:-/var/cache/tavrilo}
version=6.4.2
# Only what the station and its tests use: Core, Gui, Widgets, Test and the
# windows platform plugin. Third-party code bundled in the source, no system
# libraries of the build machine. Debian removed a Windows tablet header, and
# the DirectWrite 3 font database needs Direct2D, which is off. Nor what no
# screen of the station shows: documents other than PNG pictures (PDF,
# Markdown, ODF, animations, PPM and XBM images), the undo framework, MDI,
# dock windows, calendars and date editors, colour and font dialogs, wizards
# and the tray icon (the session manager stays: the orderly end at logoff).
options="-xplatform win32-g++ -qt-host-path /usr -shared -release -strip -nomake examples -nomake tests
  -no-dbus -no-opengl -no-feature-vulkan -no-feature-network -no-feature-sql -no-feature-xml
  -no-feature-printsupport -no-feature-concurrent
  -no-feature-pdf -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-textodfwriter
  -no-feature-movie -no-feature-imageformat_ppm -no-feature-imageformat_xbm
  -no-feature-undocommand -no-feature-undostack -no-feature-undogroup -no-feature-undoview
  -no-feature-mdiarea -no-feature-dockwidget -no-feature-calendarwidget -no-feature-datetimeedit
  -no-feature-colordialog -no-feature-fontdialog -no-feature-wizard -no-feature-systemtrayicon
  -no-icu -no-fontconfig -no-feature-tabletevent -no-feature-directwrite3 -no-feature-direct2d
  -qt-zlib -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion"
# This configure takes -strip without effect: the program folder
# (windows-folder.sh) strips what it copies.
key=$(printf '%s' "$version $options" | sha256sum | cut -c1-12)
prefix="$cache/qt-$version-win64-$key"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/windows-qt.lock"
if ! flock -n 9; then
  echo "windows-qt: another build of the Windows Qt runs; waiting for it" >&2
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

sh "$(dirname "$0")/debian-sources.sh"

work="$cache/qt-$version-work"
started=$(date +%s)
src="$work/qtbase-everywhere-src-$version"
# A build cut short (the machine stopped, a session ended) goes on where it
# stopped: ninja rebuilds only what is missing.
if [ -f "$work/build/build.ninja" ] && [ -f "$work/options" ] && [ "$(cat "$work/options")" = "$options" ]; then
  echo "windows-qt: resuming the build in $work" >&2
  cd "$work/build"
else
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  cd "$work"
  echo "windows-qt: fetching the qt6-base source package" >&2
  apt-get source --download-only "qt6-base=$version*" >/dev/null 2>&1 || apt-get source --download-only qt6-base >/dev/null
  tar xJf qt6-base_"$version"*.orig.tar.xz

  # The Qt build links shared against the mingw runtime DLLs that travel with it.
  cat >"$work/toolchain.cmake" <<'EOF2'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF2

  mkdir -p "$work/build"
  cd "$work/build"
  echo "windows-qt: configuring" >&2
  # shellcheck disable=SC2086
  "$src/configure" -prefix "$prefix" $options \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; exit 1; }
  printf '%s' "$options" >"$work/options"
fi
echo "windows-qt: building (10 to 35 minutes on two idle cores, by the processor)" >&2
cmake --build . --parallel "$(nproc)" >>"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
cmake --install . >"$work/install.log" 2>&1 || { tail -20 "$work/install.log" >&2; exit 1; }

cd "$cache"
rm -rf "$work"
echo "built $(date -u +%FT%TZ) in $(($(date +%s) - started)) s; $(du -sm "$prefix" | cut -f1) MB" >"$prefix/.complete"
echo "windows-qt: $(cat "$prefix/.complete")" >&2
echo "$prefix"
