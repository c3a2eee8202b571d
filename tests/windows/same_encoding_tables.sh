#!/bin/sh
# The code page tables of the Linux and the Windows build must be the same file.
#   same_encoding_tables.sh LINUX_PROGRAM WINDOWS_PROGRAM WORK_DIR WINE_RUN...
set -eu
linux=$1 windows=$2 work=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
"$linux" "$work/linux.txt"
"$@" "$windows" "$(cd "$work" && pwd)/windows.txt"
cmp "$work/linux.txt" "$work/windows.txt"
echo "same code page tables: $(wc -l < "$work/linux.txt") conversions"
