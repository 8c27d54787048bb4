# Reference figures of the scatterplot statistics on spData's columbus (CRIME, HOVAL, INC) and sp's
# meuse (zinc, lead, dist), computed with R's stats (Debian r-base-core, r-cran-spdata, r-cran-sp,
# r-cran-sf):
#   Rscript scatter.R > scatter.out
# Prints, one record a line, numbers as %.17g:
#   values <name> <n> <v1> ... <vn>            the data, in the files' object order
#   selected <name> <k> <i1> ... <ik>          a selection, as 0-based object indices
#   pair <x> <y> <selection or all> <n> <mean x> <sd x> <mean y> <sd y> <r> <rho> <intercept> <slope>
# r is cor(x, y), rho cor(x, y, method = "spearman") (ties take the mean of their ranks), intercept
# and slope coef(lm(y ~ x)); the selected lines use the same functions on the selected objects.
suppressPackageStartupMessages({ library(sf); library(sp) })
columbus <- st_read(system.file("shapes/columbus.shp", package = "spData"), quiet = TRUE)
data(meuse, package = "sp")
data <- list(CRIME = columbus$CRIME, HOVAL = columbus$HOVAL, INC = columbus$INC,
             zinc = as.numeric(meuse$zinc), lead = as.numeric(meuse$lead), dist = meuse$dist)
number <- function(v) sprintf("%.17g", v)
for (name in names(data)) {
  v <- data[[name]]
  cat("values", name, length(v), number(v), "\n")
}
# Every third object from the first, and the objects above the median crime (ties and gaps both).
selections <- list(third49 = seq(1, 49, by = 3), crimehigh = which(columbus$CRIME > median(columbus$CRIME)),
                   third155 = seq(1, 155, by = 3))
for (name in names(selections)) {
  s <- selections[[name]]
  cat("selected", name, length(s), s - 1, "\n")
}
pair <- function(xname, yname, selection) {
  x <- data[[xname]]
  y <- data[[yname]]
  if (selection != "all") {
    keep <- selections[[selection]]
    x <- x[keep]
    y <- y[keep]
  }
  line <- coef(lm(y ~ x))
  cat("pair", xname, yname, selection, length(x),
      number(c(mean(x), sd(x), mean(y), sd(y), cor(x, y), cor(x, y, method = "spearman"),
               line[[1]], line[[2]])), "\n")
}
for (selection in c("all", "third49", "crimehigh")) {
  pair("CRIME", "HOVAL", selection)
  pair("CRIME", "INC", selection)
  pair("INC", "HOVAL", selection)
}
for (selection in c("all", "third155")) {
  pair("zinc", "lead", selection)
  pair("dist", "zinc", selection)
}
