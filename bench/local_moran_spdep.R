# The peer of the local_moran benchmark: spdep::localmoran_perm with 999 permutations on an n x n
# grid with rook neighbours (binary weights, as the benchmark's raster weight set), standard normal
# values. Prints the side and the seconds the call took.
# Run: Rscript local_moran_spdep.R [side] (needs r-cran-spdep).
suppressMessages(library(spdep))
args <- commandArgs(trailingOnly = TRUE)
side <- if (length(args) > 0) as.integer(args[1]) else 100L
set.seed(1)
x <- rnorm(side * side)
lw <- nb2listw(cell2nb(side, side, type = "rook"), style = "B")
seconds <- system.time(localmoran_perm(x, lw, nsim = 999, iseed = 1))[["elapsed"]]
cat(sprintf("side %d seconds %.3f\n", side, seconds))
