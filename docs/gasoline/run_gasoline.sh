#!/usr/bin/env bash
# tavrilo-calibrate on the NIR gasoline set of R's pls package, as the
# README's study reports it. Needs R with pls (r-base-core, r-cran-pls; not CI).
#   docs/gasoline/run_gasoline.sh [BUILD]
# 1. the builder on all 60 samples with every default: its expected RMSEP
#    by 10 x 5-fold double cross-validation;
# 2. the same procedure judged from outside (outside_double_cv.R);
# 3. PLS on the whole spectrum under the same double cross-validation;
# 4. the vignette's split: fit on the first 50, --validate on the last 10.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
work="$(mktemp -d)"
Rscript "$here/make_gasoline_set.R" "$work"
common=(--settings "$work/Tavrilo.ini" --white "$work/white.csv" --dark "$work/dark.csv"
        --reference "$work/gasoline-ref.csv")
time "$build/tavrilo-calibrate" "${common[@]}" --out "$work/all" "$work/gasoline-all.csv" > "$work/all.txt"
grep -E '^(derivative|smoothing|segment|terms|RMSEC|RMSECV|expected|terms chosen)' "$work/all.txt"
Rscript "$here/outside_double_cv.R" "$build" "$work" 10
Rscript "$here/pls_double_cv.R" 10
"$build/tavrilo-calibrate" "${common[@]}" --out "$work/split" --validate "$work/gasoline-test.csv" \
  "$work/gasoline-train.csv" > "$work/split.txt"
grep -E '^(derivative|smoothing|segment|terms|expected|RMSEP|bias|SEP|slope)' "$work/split.txt"
echo "reports: $work/all/report.html $work/split/report.html"
