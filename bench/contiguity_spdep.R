# Queen contiguity with two rings on an n x n grid of unit squares in R, the peer of the
# contiguity_rings benchmark: the grid is built with sf, neighbours with spdep::poly2nb and the
# second ring with spdep::nblag. Prints the side, the neighbour links of each order and the seconds
# the two steps took. Run: Rscript contiguity_spdep.R [side] (needs r-cran-sf and r-cran-spdep).
suppressMessages({
  library(sf)
  library(spdep)
})
args <- commandArgs(trailingOnly = TRUE)
side <- if (length(args) > 0) as.integer(args[1]) else 300L
grid <- st_make_grid(st_polygon(list(rbind(c(0, 0), c(side, 0), c(side, side), c(0, side), c(0, 0)))),
                     n = c(side, side))
seconds <- system.time({
  nb <- poly2nb(grid, queen = TRUE)
  lags <- nblag(nb, maxlag = 2)
})[["elapsed"]]
cat(sprintf("side %d first %d second %d seconds %.3f\n", side, sum(card(lags[[1]])), sum(card(lags[[2]])), seconds))
