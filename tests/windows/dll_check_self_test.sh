#!/bin/sh
# The import check of a program folder must catch a DLL left out: a folder of
# PROGRAM and the DLLs given passes; the same folder without one of them fails
# and names it.
#   dll_check_self_test.sh CHECK_SCRIPT WORK_DIR PROGRAM DLL...
set -eu
check=$1 work=$2 program=$3
shift 3
rm -rf "$work" && mkdir -p "$work/full"
cp "$program" "$@" "$work/full/"
sh "$check" "$work/full"
for dll in "$@"; do
  name=$(basename "$dll")
  rm -rf "$work/short" && cp -r "$work/full" "$work/short" && rm "$work/short/$name"
  if sh "$check" "$work/short" >"$work/out" 2>&1; then
    echo "a folder without $name passed the check"
    exit 1
  fi
  grep -qF "imports $(echo "$name" | tr 'A-Z' 'a-z')" "$work/out" || { cat "$work/out"; exit 1; }
done
echo "the check names each of the $# DLLs when it is missing"
