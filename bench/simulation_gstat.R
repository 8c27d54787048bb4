# gstat's side of bench/SimulationBench: conditional sequential Gaussian simulation (simple kriging
# around 0) of the benchmark's points (a file of x, y, z) with the 32 nearest values among the data
# and the cells simulated before (ours takes 16 of each, so both solve systems of 32) and the model
# nugget 0.1 + spherical 0.9 with range 100, nsim realizations (one path for all of them, as gstat
# draws them; 1 unless given), at the centres of the cells of the top-left square of n x n cells of
# a side x side raster of unit cells. Prints the elapsed seconds.
# Usage: Rscript simulation_gstat.R points.txt side n [nsim]
suppressPackageStartupMessages({ library(sp); library(gstat) })
args <- commandArgs(trailingOnly = TRUE)
d <- read.table(args[1], col.names = c("x", "y", "z"))
side <- as.integer(args[2])
n <- as.integer(args[3])
nsim <- if (length(args) >= 4) as.integer(args[4]) else 1L
coordinates(d) <- ~x + y
model <- vgm(0.9, "Sph", 100, 0.1)
g <- expand.grid(x = seq_len(n) - 0.5, y = side - seq_len(n) + 0.5)
coordinates(g) <- ~x + y
set.seed(1)
seconds <- system.time(invisible(capture.output(
  r <- krige(z ~ 1, d, g, model, nmax = 32, nsim = nsim, beta = 0))))[["elapsed"]]
cat(seconds, "\n")
