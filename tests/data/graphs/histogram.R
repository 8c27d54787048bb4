# Expected histogram bin counts and distribution statistics, as R computes them, for the graph tests.
# Run from this folder: Rscript histogram.R > histogram.out
# The bounds are the data's minimum and maximum, each moved outward by 10^(trunc(log10|b|) - 15)
# unless it is 0, so that the maximum lies inside the last bin; the bins are the equal intervals
# between them, closed on the left and the last one closed on both ends.
suppressPackageStartupMessages({
  library(sp)
  library(e1071)
})

options(digits = 17)

widen <- function(b, direction) {
  if (b == 0) return(b)
  b + direction * 10^(trunc(log10(abs(b))) - 15)
}

report <- function(name, x, bins) {
  lo <- widen(min(x), -1)
  hi <- widen(max(x), 1)
  for (k in bins) {
    h <- hist(x, breaks = seq(lo, hi, length.out = k + 1), right = FALSE, include.lowest = TRUE, plot = FALSE)
    cat("bins", name, k, sprintf("%.17g", lo), sprintf("%.17g", hi), h$counts, "\n")
  }
  n <- length(x)
  m <- mean(x)
  s <- sd(x)
  cat("stats", name, n, sprintf("%.17g", c(m, s, s / m, skewness(x, type = 2), kurtosis(x, type = 2))), "\n")
}

columbus <- foreign::read.dbf(system.file("shapes/columbus.dbf", package = "spData"))
# The program's bin count for a new histogram: the square root of the object count, at least 4.
for (field in c("CRIME", "HOVAL", "INC")) {
  x <- columbus[[field]]
  report(field, x, c(max(4, floor(sqrt(length(x)))), 10, 30))
}

# The columbus values in the shapefile's order: CRIME, HOVAL and INC of each polygon.
for (i in seq_len(nrow(columbus)))
  cat("columbus", sprintf("%.17g", c(columbus$CRIME[i], columbus$HOVAL[i], columbus$INC[i])), "\n")

data(meuse)
report("zinc", meuse$zinc, c(max(4, floor(sqrt(nrow(meuse)))), 10, 30))
# The meuse points, so that the tests can build the geography: x, y and zinc of each in row order.
for (i in seq_len(nrow(meuse))) cat("meuse", meuse$x[i], meuse$y[i], meuse$zinc[i], "\n")
