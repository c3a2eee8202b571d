#!/bin/sh
# Assembles the Windows program folder and packs it, as a service engineer
# copies it onto a station (the maker's rcu1a.dll is added there):
#   windows-folder.sh OUT TAVRILO_EXE QT_PREFIX SETTINGS_INI LANGUAGE_INI RUNTIME_DLL...
# OUT/Tavrilo/: Tavrilo.exe; the Qt DLLs that it and its plugins import (and
# theirs in turn); platforms/qwindows.dll, styles/ and imageformats/; the
# compiler's runtime DLLs; sample Tavrilo.ini and Language.ini in CP932 with
# CR LF. Everything stripped of debug symbols. OUT/Tavrilo-win64.zip holds the
# folder. SETTINGS_INI (the demo station's, whose paths are replaced by the
# Windows defaults) and LANGUAGE_INI are UTF-8.
set -eu
out=$1 exe=$2 qt=$3 settings=$4 language=$5
shift 5
triple=x86_64-w64-mingw32
folder="$out/Tavrilo"
rm -rf "$folder" "$out/Tavrilo-win64.zip"
mkdir -p "$folder/platforms"

cp "$exe" "$folder/Tavrilo.exe"
for dll in "$@"; do cp "$dll" "$folder/"; done
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
for kind in styles imageformats; do
  if ls "$qt/plugins/$kind/"*.dll >/dev/null 2>&1; then
    mkdir -p "$folder/$kind"
    cp "$qt/plugins/$kind/"*.dll "$folder/$kind/"
  fi
done

# Qt's own DLLs: exactly those imported, followed to the end.
while :; do
  added=
  for module in $(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \)); do
    for dll in $("$triple-objdump" -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
      if [ ! -e "$folder/$dll" ] && [ -e "$qt/bin/$dll" ]; then
        cp "$qt/bin/$dll" "$folder/"
        added=yes
      fi
    done
  done
  [ -n "$added" ] || break
done

# The settings keep their values; their paths become the Windows defaults
# (the results journal beside the program, as when its key is empty).
# Both files in the code page of a Japanese Windows, with its line ends.
sed 's/\r$//
     s/^DB_SAVE_FOLDER=.*/DB_SAVE_FOLDER=C:\\VALTOREN\\DATA\\/
     s/^\(DB_[A-Z_]*_FILE\)=.*/\1=C:\\/
     s/^DB_WL_AXIS_FILE=.*/DB_WL_AXIS_FILE=/
     s/^DB_JOURNAL_FILE=.*/DB_JOURNAL_FILE=/
     s/$/\r/' "$settings" | iconv -f UTF-8 -t CP932 >"$folder/Tavrilo.ini"
sed 's/\r$//; s/$/\r/' "$language" | iconv -f UTF-8 -t CP932 >"$folder/Language.ini"

find "$folder" -type f -iname '*.exe' -exec "$triple-strip" --strip-all {} +
find "$folder" -type f -iname '*.dll' -exec "$triple-strip" --strip-unneeded {} +

(cd "$out" && cmake -E tar cf Tavrilo-win64.zip --format=zip Tavrilo)
echo "$folder: $(du -sk "$folder" | cut -f1) KB; $out/Tavrilo-win64.zip: $(du -k "$out/Tavrilo-win64.zip" | cut -f1) KB"
