# spatialreg's side of bench/SpatialRegressionBench: the spatial lag and spatial error models of y on
# x1 and x2 by maximum likelihood with the benchmark's row-standardised rook grid, by lagsarlm and
# errorsarlm with the given method ("eigen" or "Matrix"). The data come as raw doubles: x.bin holds
# x1 and x2 object by object, y.bin the response, links.bin the 1-based (row, neighbour) pairs.
# Only the two fits are timed. Prints the seconds of the lag fit and of the error fit, then rho and
# lambda and their standard errors.
# Usage: Rscript spatialreg_fits.R folder n eigen|Matrix
suppressPackageStartupMessages({ library(spdep); library(spatialreg) })
args <- commandArgs(trailingOnly = TRUE)
folder <- args[1]
n <- as.integer(args[2])
method <- args[3]
read <- function(name, count) readBin(file.path(folder, name), "double", count)
x <- matrix(read("x.bin", 2 * n), ncol = 2, byrow = TRUE)
d <- data.frame(y = read("y.bin", n), x1 = x[, 1], x2 = x[, 2])
size <- file.info(file.path(folder, "links.bin"))$size / 8
links <- matrix(read("links.bin", size), ncol = 2, byrow = TRUE)
nb <- lapply(split(as.integer(links[, 2]), factor(links[, 1], levels = seq_len(n))), sort)
nb <- structure(unname(nb), class = "nb", region.id = as.character(seq_len(n)), sym = TRUE)
lw <- nb2listw(nb, style = "W")
lagTime <- system.time(lag <- lagsarlm(y ~ x1 + x2, data = d, listw = lw, method = method))[["elapsed"]]
errorTime <- system.time(err <- errorsarlm(y ~ x1 + x2, data = d, listw = lw, method = method))[["elapsed"]]
cat(lagTime, errorTime, format(lag$rho, digits = 12), format(err$lambda, digits = 12),
    format(lag$rho.se, digits = 12), format(err$lambda.se, digits = 12), "\n")
