# Natural-breaks classes computed with R's classInt (Debian r-cran-classint):
#   Rscript fisher.R > fisher.txt
# For each data set: "set <name> <classes>", then "value <x> <class>" lines in ascending order of x,
# the class numbered from 1 as findCols gives it for classIntervals(x, classes, style = "fisher").
suppressPackageStartupMessages(library(classInt))
emit <- function(name, x, n) {
  x <- sort(x)
  cols <- findCols(classIntervals(x, n, style = "fisher"))
  cat("set", name, n, "\n")
  for (i in seq_along(x)) cat("value", sprintf("%.17g", x[i]), cols[i], "\n")
}
emit("precip", as.numeric(datasets::precip), 5)
set.seed(11)
emit("normal", round(rnorm(120, 50, 10), 4), 7)
set.seed(12)
emit("lognormal", round(rlnorm(80, 1, 0.8), 4), 4)
