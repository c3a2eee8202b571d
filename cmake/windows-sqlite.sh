#!/bin/sh
# The SQLite amalgamation (sqlite3.c, sqlite3.h) for the Windows builds'
# results journal, generated once per machine from Debian's own sqlite3 source
# package (the same version as the Linux build's libsqlite3) and kept in a
# cache outside the clone. The Windows builds compile it with their own
# compiler. Prints the folder that holds the two files.
#   TAVRILO_CACHE moves the cache (default /var/cache/tavrilo).
set -eu

cache=${TAVRILO_CACHE:-/var/cache/tavrilo}
version=$(dpkg-query -W -f='${Version}' libsqlite3-dev 2>/dev/null | sed 's/-[^-]*$//')
[ -n "$version" ] || { echo "windows-sqlite: libsqlite3-dev is not installed" >&2; exit 1; }
out="$cache/sqlite-$version-amalgamation"
if [ -f "$out/.complete" ]; then
  echo "$out"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/windows-sqlite.lock"
flock 9
if [ -f "$out/.complete" ]; then
  echo "$out"
  exit 0
fi

sh "$(dirname "$0")/debian-sources.sh"

work="$cache/sqlite-$version-work"
rm -rf "$work" "$out"
mkdir -p "$work"
cd "$work"
echo "windows-sqlite: fetching the sqlite3 source package" >&2
apt-get source --download-only "sqlite3=$version*" >/dev/null 2>&1 || apt-get source --download-only sqlite3 >"$work/fetch.log" 2>&1
tar xJf sqlite3_"$version".orig.tar.xz
cd sqlite3-"$version"
# The amalgamation is made by the source tree's own Tcl scripts (tclsh).
./configure --disable-tcl >"$work/configure.log" 2>&1 || { tail -20 "$work/configure.log" >&2; exit 1; }
make sqlite3.c >"$work/make.log" 2>&1 || { tail -20 "$work/make.log" >&2; exit 1; }
mkdir -p "$out"
cp sqlite3.c sqlite3.h "$out/"
cd "$cache"
rm -rf "$work"
echo "$version" >"$out/.complete"
echo "$out"
