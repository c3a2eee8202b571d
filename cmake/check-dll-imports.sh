#!/bin/sh
# Fails when an executable, DLL or plugin of a Windows program folder imports
# a DLL that is neither in the folder itself nor a Windows system DLL
# (windows-system-dlls.txt, and the api-ms-win-*/ext-ms-* API sets).
#   check-dll-imports.sh FOLDER [OBJDUMP]
set -eu
folder=$1
objdump=${2:-x86_64-w64-mingw32-objdump}
system=$(dirname "$0")/windows-system-dlls.txt
[ -d "$folder" ] || { echo "no folder $folder" >&2; exit 1; }

# The folder's own DLLs, in lower case (Windows names are case-blind).
present=$(find "$folder" -maxdepth 1 -iname '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z')
modules=$(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
[ -n "$modules" ] || { echo "no program in $folder" >&2; exit 1; }

missing=0 checked=0
for module in $modules; do
  checked=$((checked + 1))
  for dll in $("$objdump" -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case $dll in api-ms-win-* | ext-ms-*) continue ;; esac
    if printf '%s\n' "$present" | grep -qxF "$dll"; then continue; fi
    if grep -v '^#' "$system" | grep -qxF "$dll"; then continue; fi
    echo "MISSING: ${module#"$folder"/} imports $dll, which is neither in the folder nor a Windows system DLL"
    missing=$((missing + 1))
  done
done
if [ "$missing" -gt 0 ]; then
  echo "$missing import(s) missing from $folder"
  exit 1
fi
echo "every import of the $checked programs and DLLs in $folder is in the folder or a Windows system DLL"
