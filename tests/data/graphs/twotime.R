# Reference figures of the scatterplot of one dataset at two times, from R's stats (Debian r-base-core,
# r-cran-spdata, r-cran-sf):
#   Rscript twotime.R > twotime.out
# The dataset's values at the first time are columbus HOVAL, at the second CRIME, with some values
# missing at either time. Prints, numbers as %.17g, a missing value as nan:
#   values <name> <n> <v1> ... <vn>
#   pairs <n> <objects at both times, 0-based ...>
#   statistics <n> <mean x> <sd x> <mean y> <sd y> <r> <rho>   over the objects valid at both times:
#                                       cor(x, y) and cor(x, y, method = "spearman")
suppressPackageStartupMessages(library(sf))
columbus <- st_read(system.file("shapes/columbus.shp", package = "spData"), quiet = TRUE)
number <- function(v) ifelse(is.na(v), "nan", sprintf("%.17g", v))
first <- columbus$HOVAL
second <- columbus$CRIME
first[c(3, 10, 11)] <- NA
second[c(5, 10, 49)] <- NA
cat("values first", length(first), number(first), "\n")
cat("values second", length(second), number(second), "\n")
both <- which(!is.na(first) & !is.na(second))
cat("pairs", length(both), both - 1, "\n")
x <- first[both]
y <- second[both]
cat("statistics", length(both), number(c(mean(x), sd(x), mean(y), sd(y), cor(x, y), cor(x, y, method = "spearman"))),
    "\n")
