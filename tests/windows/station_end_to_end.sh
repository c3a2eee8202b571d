#!/bin/sh
# The packed program folder as a service engineer installs it, on a fresh Wine
# prefix under the Japanese locale and Xvfb: Tavrilo-win64.zip unpacked into an
# empty folder, the test double added as rcu1a.dll, the operator's driver in
# generic/. It must show the menu, take 判定1, measure once with saving on,
# write the five files in CP932 with CR LF, and end through the confirmation,
# writing Tavrilo.ini.
#   station_end_to_end.sh BUILD_DIR ZIP RCU1A_DOUBLE DRIVER DRIVER_QT_TEST_DLL WORK_DIR [SHOTS_DIR]
# The driver's Qt Test DLL goes beside it for the run only: the program folder
# itself has no need of it.
set -eu
build=$(cd "$1" && pwd)
zip=$2 double=$3 driver=$4 driver_dll=$5 work=$6 shots=${7:-}
rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd)
[ -z "$shots" ] || { mkdir -p "$shots" && shots=$(cd "$shots" && pwd); }

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LOCPATH="$build/locale" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset WINEPATH
[ -d "$LOCPATH/ja_JP.UTF-8" ] || { mkdir -p "$LOCPATH" && localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8"; }
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
# Wine keeps Unix variables named QT_* from Windows programs; WINEQT_* reach
# them without the WINE.

wineboot --init >/dev/null 2>&1
# A fresh prefix has none of the Windows UI fonts: map them to the installed
# CJK font, or the captions and edit fields show nothing.
for font in "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Meiryo UI" "Yu Gothic UI" \
            "MS PGothic" "ＭＳ Ｐゴシック" "MS Gothic" "Tahoma"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /t REG_SZ /d "Noto Sans CJK JP" /f >/dev/null 2>&1
done
wineserver --wait

mkdir -p "$work/station"
(cd "$work/station" && cmake -E tar xf "$zip")
folder="$work/station/Tavrilo"
cp "$double" "$folder/rcu1a.dll"
mkdir -p "$folder/generic"
cp "$driver" "$folder/generic/"
cp "$driver_dll" "$folder/"
save="$WINEPREFIX/drive_c/VALTOREN/DATA"  # the sample settings' save folder, C:\VALTOREN\DATA\
touch -d '2001-01-01' "$folder/Tavrilo.ini"  # so that the rewrite at the end shows

rc=0
(cd "$folder" && TAVRILO_DRIVE_LOG="$(winpath "$work/drive.log")" TAVRILO_DRIVE_SAVE='C:\VALTOREN\DATA' \
   TAVRILO_DRIVE_SHOTS="${shots:+$(winpath "$shots")}" WINEQT_QPA_GENERIC_PLUGINS=tavrilodrive \
   timeout 240 xvfb-run -a -s "-screen 0 1366x768x24" wine Tavrilo.exe >"$work/station.out" 2>&1) || rc=$?
wineserver -k 2>/dev/null || true
cat "$work/drive.log" 2>/dev/null || true
[ "$rc" = 0 ] || { echo "the station ended with $rc"; cat "$work/station.out"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }
count=0
for prefix in S A D1_ D2_ C; do
  f=$(find "$save" -maxdepth 1 -name "${prefix}[0-9]*.csv" | head -1)
  [ -n "$f" ] || fail "no ${prefix} file in $save"
  iconv -f CP932 -t UTF-8 "$f" >/dev/null || fail "$f is not CP932"
  [ "$(tr -cd '\n' <"$f" | wc -c)" = "$(tr -cd '\r' <"$f" | wc -c)" ] || fail "$f has line ends other than CR LF"
  grep -q "$(printf '\r')\$" "$f" || fail "$f has no CR LF line"
  count=$((count + 1))
done
[ -s "$folder/Tavrilo-journal.sqlite" ] || fail "no results journal beside the program"
! grep -q '\[ERROR\] 測定記録' "$work/drive.log" || fail "the results journal could not be written"
ini="$folder/Tavrilo.ini"
iconv -f CP932 -t UTF-8 "$ini" >/dev/null || fail "Tavrilo.ini is not in code page 932"
[ "$(stat -c %Y "$ini")" -gt "$(date -d 2001-01-02 +%s)" ] || fail "Tavrilo.ini was not written at the end"
grep -q 'DATA015' "$ini" || fail "Tavrilo.ini lacks its settings"
echo "menu, 判定1, one measurement, $count files in CP932 with CR LF, the journal, Tavrilo.ini written at the end"
