# PLS regression on the whole gasoline spectrum, judged the way
# tavrilo-calibrate judges itself: repeated double cross-validation, 10 x
# 5-fold outer; inside each outer training set the number of components
# (1 to 10) is chosen by 10-fold cross-validation with the one-standard-error
# rule (pls::selectNcomp "onesigma"). Also the package's own vignette split
# (fit on the first 50, test on the last 10).
#   Rscript docs/gasoline/pls_double_cv.R [REPEATS]
suppressMessages(library(pls))
data(gasoline)
args <- commandArgs(trailingOnly = TRUE)
repeats <- if (length(args) > 0) as.integer(args[1]) else 10
n <- nrow(gasoline)
per_repeat <- numeric(repeats)
chosen <- integer(0)
for (r in seq_len(repeats)) {
  set.seed(r)
  folds <- sample(rep(1:5, length.out = n))
  squared <- 0
  for (f in 1:5) {
    train <- gasoline[folds != f, ]
    test <- gasoline[folds == f, ]
    fit <- plsr(octane ~ NIR, ncomp = 10, data = train, validation = "CV", segments = 10)
    k <- max(1, selectNcomp(fit, method = "onesigma"))
    chosen <- c(chosen, k)
    predicted <- drop(predict(fit, newdata = test, ncomp = k))
    squared <- squared + sum((predicted - test$octane)^2)
  }
  per_repeat[r] <- sqrt(squared / n)
}
cat(sprintf("PLS double CV RMSEP: %.3f (SD over repeats %.3f, %.3f to %.3f)\n",
            sqrt(mean(per_repeat^2)), sd(per_repeat), min(per_repeat), max(per_repeat)))
cat("components chosen:", paste(names(table(chosen)), table(chosen), sep = " x", collapse = ", "), "\n")
gas1 <- plsr(octane ~ NIR, ncomp = 10, data = gasoline[1:50, ], validation = "LOO")
cat("PLS vignette split, 2 components: RMSECV (LOO)", format(RMSEP(gas1, estimate = "CV")$val[1, 1, 3], digits = 3),
    ", RMSEP on the last 10", format(RMSEP(gas1, newdata = gasoline[51:60, ])$val[1, 1, 3], digits = 3), "\n")
