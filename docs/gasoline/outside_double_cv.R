# An outside double cross-validation of tavrilo-calibrate's whole procedure:
# for each of REPEATS random 5-fold splits of the 60 gasoline samples (R's
# own random numbers, not the builder's), the builder runs on four folds
# (choosing widths, derivative and terms itself, --repeats 0), and
# tavrilo-reprocess applies the formula it wrote, with the Tavrilo.ini it
# wrote, to the fifth. The RMSEP over all predictions is what the builder's
# own double-CV figure should come close to.
#   Rscript docs/gasoline/outside_double_cv.R BUILD WORK [REPEATS]
# WORK is the folder make_gasoline_set.R wrote.
args <- commandArgs(trailingOnly = TRUE)
build <- normalizePath(args[1])
work <- normalizePath(args[2])
repeats <- if (length(args) > 2) as.integer(args[3]) else 10
lines <- readLines(file.path(work, "gasoline-all.csv"))
header <- lines[1:2]
rows <- lines[-(1:2)]
reference <- read.csv(file.path(work, "gasoline-ref.csv"))
n <- length(rows)
write_rows <- function(path, which) {
  con <- file(path, "wb")
  writeLines(c(header, rows[which]), con, sep = "\r\n")
  close(con)
}
per_repeat <- numeric(repeats)
for (r in seq_len(repeats)) {
  set.seed(100 + r)
  folds <- sample(rep(1:5, length.out = n))
  squared <- 0
  for (f in 1:5) {
    fold <- file.path(work, sprintf("outside-%d-%d", r, f))
    dir.create(fold, showWarnings = FALSE)
    write_rows(file.path(fold, "train.csv"), which(folds != f))
    write_rows(file.path(fold, "test.csv"), which(folds == f))
    status <- system2(file.path(build, "tavrilo-calibrate"),
                      c("--settings", file.path(work, "Tavrilo.ini"), "--white", file.path(work, "white.csv"),
                        "--dark", file.path(work, "dark.csv"), "--reference", file.path(work, "gasoline-ref.csv"),
                        "--out", file.path(fold, "formula"), "--force", "--repeats", "0", file.path(fold, "train.csv")),
                      stdout = FALSE)
    stopifnot(status == 0)
    status <- system2(file.path(build, "tavrilo-reprocess"),
                      c("--settings", file.path(fold, "formula", "Tavrilo.ini"), "--white", file.path(work, "white.csv"),
                        "--dark", file.path(work, "dark.csv"), "--formula", file.path(fold, "formula", "formula.fcd"),
                        "--out", file.path(fold, "applied"), "--name", "X.csv", file.path(fold, "test.csv")),
                      stdout = FALSE)
    stopifnot(status == 0)
    c_rows <- strsplit(readLines(file.path(fold, "applied", "CX.csv")), ",")
    for (cells in c_rows) {
      key <- trimws(cells[2])
      if (length(cells) >= 4 && key %in% reference$sample) {
        squared <- squared + (as.numeric(cells[4]) - reference$octane[reference$sample == key])^2
      }
    }
  }
  per_repeat[r] <- sqrt(squared / n)
}
cat(sprintf("outside double CV RMSEP: %.3f (SD over repeats %.3f, %.3f to %.3f)\n",
            sqrt(mean(per_repeat^2)), sd(per_repeat), min(per_repeat), max(per_repeat)))
