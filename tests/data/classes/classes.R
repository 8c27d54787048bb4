# Class breaks, memberships and counts of columbus CRIME and NY8 POP8 computed with R's classInt
# (Debian r-cran-classint 0.4-9) and foreign, run from this folder:
#   Rscript classes.R > classes.txt
# Lines: "values <name> x1 x2 ..." in the shapefile's order; "equal <name> <n> b0 .. bn" for
# classIntervals(x, n, style = "equal")$brks; "counts <name> <n> c1 .. cn" for
# table(cut(x, brks, right = FALSE, include.lowest = TRUE)) over those breaks; "fisher <name> <n>
# k1 k2 ..." the class (from 1) of each value, in the shapefile's order, that findCols gives for
# classIntervals(x, n, style = "fisher"); "quantile <name> <n> k1 k2 ..." the same for
# classIntervals(x, n, style = "quantile", type = 1), the quantiles that invert the empirical
# distribution function (no interpolation between values).
suppressPackageStartupMessages({ library(classInt); library(foreign) })
emit <- function(name, x, n) {
  cat("values", name, sprintf("%.17g", x), "\n")
  brks <- classIntervals(x, n, style = "equal")$brks
  cat("equal", name, n, sprintf("%.17g", brks), "\n")
  cat("counts", name, n, as.vector(table(cut(x, brks, right = FALSE, include.lowest = TRUE))), "\n")
  cat("fisher", name, n, findCols(classIntervals(x, n, style = "fisher")), "\n")
  cat("quantile", name, n, findCols(classIntervals(x, n, style = "quantile", type = 1)), "\n")
}
columbus <- read.dbf("../spdata/columbus.dbf")
ny8 <- read.dbf("../spdata/NY8_utm18.dbf")
emit("CRIME", columbus$CRIME, 5)
emit("POP8", ny8$POP8, 7)
