# Reference figures of the box plot on spData's columbus (CRIME, HOVAL, INC) and sp's meuse (zinc),
# whole and with their last objects left out to give even counts, computed with R's stats (Debian
# r-base-core, r-cran-spdata, r-cran-sp, r-cran-sf):
#   Rscript boxplot.R > boxplot.out
# The quartiles are the medians of the lower and the upper half of the sorted values, the overall
# median belonging to neither half when the count is odd: with h = n %/% 2, median(x[1:h]),
# median(x) and median(x[(n - h + 1):n]). For an even count these are Tukey's hinges, so the script
# checks them against boxplot.stats(x)$stats[2:4] and prints both.
# Prints, one record a line, numbers as %.17g:
#   values <name> <n> <v1> ... <vn>           the data, in the files' object order
#   box <name> <n> <first quartile> <median> <third quartile> <lower fence> <upper fence>
#       <minimum> <maximum> <mean> <sd>
#   hinges <name> <n> <boxplot.stats(x)$stats[2:4]>      for even n only
suppressPackageStartupMessages({ library(sf); library(sp) })
columbus <- st_read(system.file("shapes/columbus.shp", package = "spData"), quiet = TRUE)
data(meuse, package = "sp")
data <- list(CRIME = columbus$CRIME, HOVAL = columbus$HOVAL, INC = columbus$INC,
             zinc = as.numeric(meuse$zinc))
data$CRIME48 <- data$CRIME[1:48]
data$HOVAL46 <- data$HOVAL[1:46]
data$zinc154 <- data$zinc[1:154]
data$zinc152 <- data$zinc[1:152]
number <- function(v) sprintf("%.17g", v)
for (name in names(data)) {
  v <- data[[name]]
  cat("values", name, length(v), number(v), "\n")
}
for (name in names(data)) {
  v <- data[[name]]
  n <- length(v)
  s <- sort(v)
  h <- n %/% 2
  q1 <- median(s[1:h])
  q3 <- median(s[(n - h + 1):n])
  iqr <- q3 - q1
  cat("box", name, n, number(c(q1, median(s), q3, q1 - 1.5 * iqr, q3 + 1.5 * iqr, min(v), max(v),
                                mean(v), sd(v))), "\n")
  if (n %% 2 == 0) {
    hinges <- boxplot.stats(v)$stats[2:4]
    stopifnot(isTRUE(all.equal(hinges, c(q1, median(s), q3), tolerance = 0)))
    cat("hinges", name, n, number(hinges), "\n")
  }
}
