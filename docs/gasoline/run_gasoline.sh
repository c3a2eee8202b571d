#!/usr/bin/env bash
# tavrilo-calibrate on the NIR gasoline set: 50 spectra to fit, the last 10
# to validate, as in the pls package's vignette. Needs R with pls (not CI).
#   docs/gasoline/run_gasoline.sh [BUILD]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
work="$(mktemp -d)"
Rscript "$here/make_gasoline_set.R" "$work"
"$build/tavrilo-calibrate" --settings "$work/Tavrilo.ini" --white "$work/white.csv" --dark "$work/dark.csv" \
  --reference "$work/gasoline-ref.csv" --out "$work/calibration" --validate "$work/gasoline-test.csv" \
  "$work/gasoline-train.csv"
echo "report: $work/calibration/report.html"
