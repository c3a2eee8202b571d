#!/bin/sh
# tavrilo-reprocess of the Windows build, run under Wine, writes the same file
# set, byte for byte, as the Linux build for the same inputs: an S file with
# Japanese sample names, white and dark references and a formula file in
# Japanese-named folders, and the settings file in each system's code page
# (UTF-8 on Linux; 932 with backslash paths on Windows). Both run at the same
# frozen local time, so the set's name and header time agree too.
#   same_reprocess_output.sh LINUX_TOOL WINDOWS_TOOL WORK_DIR WINE_RUN...
set -eu
linux=$1 windows=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
refs="$work/基準スペクトル" formulas="$work/検量式" data="$work/測定データ"
mkdir -p "$refs" "$formulas" "$data" "$work/出力L" "$work/出力W"

winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
cp932() { iconv -f UTF-8 -t CP932; }

# An S file: identification line, wavelength line (64 channels from 400.5 nm
# in steps of 2.25 nm), then one row per spectrum: counter, sample, letter,
# estimate, ten frame estimates, counts. Kind: white, dark or sample rows.
spectra() {
  awk -v kind="$1" 'BEGIN {
    printf "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,"
    for (i = 0; i < 64; i++) printf ",%s", 400.5 + 2.25 * i
    printf "\r\n"
    rows = kind == "sample" ? 12 : 1
    for (r = 0; r < rows; r++) {
      name = kind == "sample" ? sprintf("試料-%02d", r + 1) : " "
      if (r == 4) name = " "
      printf "%d,%s,-,0.0000,0,0,0,0,0,0,0,0,0,0", r + 1, name
      for (i = 0; i < 64; i++) {
        white = int(30000 + 8000 * sin(i / 9)); dark = 900 + (i * 37) % 50
        t = 0.25 + 0.04 * r + 0.08 * cos(i / 5 + r / 3)
        v = kind == "white" ? white : kind == "dark" ? dark : int(dark + (white - dark) * t)
        printf ",%d", v
      }
      printf "\r\n"
    }
  }' | cp932
}
spectra white > "$refs/白板.csv"
spectra dark > "$refs/暗電流.csv"
spectra sample > "$data/S試料.csv"
printf '検量式\r\n作成,2024\r\n\r\n機種,RC\r\n単位,nm\r\n波長,nm\r\n微分,11\r\n6\r\n7\r\n8\r\n9\r\n切片,12.5\r\n係数1,-35.25,450\r\n係数2,18.125,521.5\r\n係数3,7.5 560\r\n' \
  | cp932 > "$formulas/糖度.fcd"

settings() {  # settings FOLDER-FORM
  printf '[DB_DATA]\r\nDATA013=0\r\nDATA016=5\r\nDATA017=4.5\r\nDATA026=64\r\nDATA030=12.5\r\nDATA031=12.9\r\n'
  printf '[DB_INFO]\r\nDB_WHITE_FILE=%s\r\nDB_DARK_FILE=%s\r\nDB_CALC_FILE=%s\r\n' \
    "$($1 "$refs/白板.csv")" "$($1 "$refs/暗電流.csv")" "$($1 "$formulas/糖度.fcd")"
}
same() { printf '%s' "$1"; }
settings same > "$work/linux.ini"
settings winpath | cp932 > "$work/windows.ini"

# Wine's server starts before the clock is frozen; then both runs see 2024-01-02 03:04:05.
"$@" "$windows" --help > /dev/null
frozen() { TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '2024-01-02 03:04:05' "$@"; }
frozen "$linux" --settings "$work/linux.ini" --out "$work/出力L" "$data/S試料.csv"
frozen "$@" "$windows" --settings "$(winpath "$work/windows.ini")" --out "$(winpath "$work/出力W")" \
  "$(winpath "$data/S試料.csv")"

cd "$work/出力L"
files=$(ls)
[ "$files" = "$(ls "$work/出力W")" ] || { echo "different file sets:"; ls "$work/出力L" "$work/出力W"; exit 1; }
[ "$(echo "$files" | wc -l)" -eq 5 ] || { echo "expected five files, got: $files"; exit 1; }
for f in $files; do cmp "$work/出力L/$f" "$work/出力W/$f"; done
echo "same file set:" $files
