#!/bin/sh
# Runs each test of the Windows serial link's program on a fresh line: a
# pseudo-terminal pair (socat) whose ends are COM27 and COM28 of the build's
# Wine prefix, one for the station's link, one for the controller.
#   serial_over_pty.sh BUILD_DIR TEST_PROGRAM WINE_RUN...
set -eu
build=$(cd "$1" && pwd)
program=$2
shift 2
work=$(mktemp -d)
socat_pid=
cleanup() {
  [ -z "$socat_pid" ] || kill "$socat_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$@" "$program" --gtest_list_tests >"$work/list"
tests=$(tr -d '\r' <"$work/list" | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
[ -n "$tests" ] || { echo "no tests listed" >&2; exit 1; }

failed=0
for t in $tests; do
  socat pty,raw,echo=0,link="$work/station" pty,raw,echo=0,link="$work/controller" &
  socat_pid=$!
  tries=0
  until [ -e "$work/station" ] && [ -e "$work/controller" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "socat made no line" >&2; exit 1; }
    sleep 0.05
  done
  ln -sfn "$(readlink -f "$work/station")" "$build/wine/dosdevices/com27"
  ln -sfn "$(readlink -f "$work/controller")" "$build/wine/dosdevices/com28"
  # The test pulls the adapter by making this file: the pair ends.
  rm -f "$work/pulled"
  (while [ ! -e "$work/pulled" ] && kill -0 "$socat_pid" 2>/dev/null; do sleep 0.1; done
   kill "$socat_pid" 2>/dev/null || true) &
  TAVRILO_STATION_PORT=COM27 TAVRILO_CONTROLLER_PORT=COM28 \
    TAVRILO_PULL_ADAPTER_FILE="Z:$(printf '%s' "$work/pulled" | tr / '\\')" \
    "$@" "$program" --gtest_filter="$t" || failed=1
  kill "$socat_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  socat_pid=
  rm -f "$work/station" "$work/controller"
done
exit $failed
