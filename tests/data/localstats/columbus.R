# Reference figures of the local statistics on spData's columbus shapefile (49 polygons, CRIME),
# queen contiguity, row-standardised, computed with R's spdep (Debian r-base-core, r-cran-spdep,
# r-cran-spdata, r-cran-sf):
#   Rscript columbus.R
# Writes, beside itself:
#   columbus_queen.gwt       the row-standardised queen weights, objects numbered from 1
#   columbus_queen_self.gwt  the same neighbourhoods with each object included, row-standardised
#   columbus_local.csv       per object: crime, z, lag, Ii, E.Ii, Var.Ii, Gi, Gi*, Ci, and income with
#                            the bivariate Ii of crime (ego) against income (neighbours), by hand
#   columbus_global.csv      global Moran's I, Geary's C and the bivariate Moran's I, by hand
# Weights are stored in single precision by the program, so every figure is computed with the
# weights rounded to single precision.
suppressPackageStartupMessages({ library(sf); library(spdep) })
here <- dirname(normalizePath(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))))
columbus <- st_read(system.file("shapes/columbus.shp", package = "spData"), quiet = TRUE)
x <- columbus$CRIME
n <- length(x)
nb <- poly2nb(columbus, queen = TRUE)

single <- function(w) readBin(writeBin(w, raw(), size = 4), "double", size = 4, n = length(w))
as_single_listw <- function(neighbours) {
  w <- nb2listw(neighbours, style = "W")
  # Style "B" keeps the given (rounded) weights as they are.
  nb2listw(neighbours, glist = lapply(w$weights, single), style = "B")
}
write_gwt <- function(listw, file) {
  lines <- "0 49 columbus POLYID"
  for (i in seq_len(n)) {
    for (k in seq_along(listw$neighbours[[i]])) {
      lines <- c(lines, sprintf("%d %d %.9g", i, listw$neighbours[[i]][k], listw$weights[[i]][k]))
    }
  }
  writeLines(lines, file.path(here, file))
}

lw <- as_single_listw(nb)
nb_self <- include.self(nb)
lw_self <- as_single_listw(nb_self)
write_gwt(lw, "columbus_queen.gwt")
write_gwt(lw_self, "columbus_queen_self.gwt")

# z-scores with the population standard deviation, as the methods standardise.
z <- (x - mean(x)) / sqrt(mean((x - mean(x))^2))
lag <- lag.listw(lw, z)
lm <- localmoran(x, lw, mlvar = TRUE)
stopifnot(isTRUE(all.equal(as.numeric(lm[, "Ii"]), z * lag, tolerance = 1e-12)))
gi <- as.numeric(localG(x, lw))
gistar <- as.numeric(localG(x, lw_self))
# spdep's localC takes z-scores with the sample standard deviation: 0.5 n / (n - 1) turns it into
# half the weighted squared differences of population z-scores.
ci <- 0.5 * n / (n - 1) * as.numeric(localC(x, lw))
by_hand <- sapply(seq_len(n), function(i) 0.5 * sum(lw$weights[[i]] * (z[i] - z[lw$neighbours[[i]]])^2))
stopifnot(isTRUE(all.equal(ci, by_hand, tolerance = 1e-12)))

# Bivariate: ego z-scores of crime times the weighted sum of the neighbours' income z-scores.
y <- columbus$INC
zy <- (y - mean(y)) / sqrt(mean((y - mean(y))^2))
lagy <- lag.listw(lw, zy)
ib <- z * lagy

local <- data.frame(id = seq_len(n) - 1, crime = x, z = z, lag = lag, Ii = as.numeric(lm[, "Ii"]),
                    EIi = as.numeric(lm[, "E.Ii"]), VarIi = as.numeric(lm[, "Var.Ii"]),
                    Gi = gi, Gistar = gistar, Ci = ci, income = y, zIncome = zy, lagIncome = lagy, Ib = ib)
write.csv(format(local, digits = 17), file.path(here, "columbus_local.csv"), row.names = FALSE, quote = FALSE)

s0 <- Szero(lw)
moran_i <- moran(x, lw, n = n, S0 = s0)$I
geary_c <- geary(x, lw, n = n, n1 = n - 1, S0 = s0)$C
bivariate_i <- n * sum(ib) / (s0 * sum(z^2))
write.csv(data.frame(statistic = c("MoranI", "GearyC", "BivariateI"),
                     value = format(c(moran_i, geary_c, bivariate_i), digits = 17)),
          file.path(here, "columbus_global.csv"), row.names = FALSE, quote = FALSE)
