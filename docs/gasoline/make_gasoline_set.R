# Writes the NIR gasoline set of R's pls package (60 spectra, 900-1700 nm in
# 2 nm steps, octane numbers) as the station's S files, so tavrilo-calibrate
# can be tried on real spectra with laboratory values. Absorbance becomes
# counts against a flat white of 1,000,000 and a dark of 0.
#   Rscript docs/gasoline/make_gasoline_set.R OUTDIR
# Then see run_gasoline.sh. Needs r-base-core and r-cran-pls (not CI).
library(pls)
data(gasoline)
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) > 0) args[1] else "gasoline"
dir.create(out, showWarnings = FALSE, recursive = TRUE)

wavelengths <- seq(900, 1700, by = 2)
stopifnot(ncol(gasoline$NIR) == length(wavelengths))
white <- 1e6
header <- c("Tavrilo,2013/05/21 9:05:07,",
            paste0(strrep(",", 14), paste(wavelengths, collapse = ",")))
row_line <- function(number, barcode, counts)
  paste0(number, ",", barcode, ",A,0.0000,0,0,0,0,0,0,0,0,0,0,", paste(formatC(counts, format = "d"), collapse = ","))
write_s <- function(file, barcodes, spectra) {
  rows <- vapply(seq_along(barcodes), function(i)
    row_line(i, barcodes[i], round(white * 10^(-spectra[i, , drop = FALSE]))), "")
  con <- file(file.path(out, file), "wb")
  writeLines(c(header, rows), con, sep = "\r\n")
  close(con)
}
barcodes <- sprintf("G%02d", 1:60)
nir <- unclass(gasoline$NIR)
write_s("gasoline-train.csv", barcodes[1:50], nir[1:50, ])
write_s("gasoline-test.csv", barcodes[51:60], nir[51:60, ])
write_s("gasoline-all.csv", barcodes, nir)
write_s("white.csv", " ", matrix(0, 1, length(wavelengths)))
write_s("dark.csv", " ", matrix(Inf, 1, length(wavelengths)))
writeLines(c("sample,octane", paste0(barcodes, ",", gasoline$octane)), file.path(out, "gasoline-ref.csv"))
writeLines(c("[DB_DATA]", "DATA026=401", "DATA016=8", "DATA017=8", "DATA013=0", "DATA030=85", "DATA031=89"),
           file.path(out, "Tavrilo.ini"))
