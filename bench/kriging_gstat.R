# gstat's side of bench/KrigingBench: ordinary kriging of the benchmark's points (a file of x, y,
# z) with the 16 nearest and the model nugget 0.1 + spherical 0.9 with range 100, at the centres
# of the first `cells` cells of a side x side raster of unit cells (rows from the top), at points
# or on 4 x 4 blocks, or leave-one-out cross-validation of the points; or, with every one of the
# first `samples` points in the neighbourhood, ordinary kriging (global) or kriging with the trend
# ~ x + y (globaltrend) at those cells. Prints the elapsed seconds.
# Usage: Rscript kriging_gstat.R points.txt side cells point|block|cv|global|globaltrend [samples]
suppressPackageStartupMessages({ library(sp); library(gstat) })
args <- commandArgs(trailingOnly = TRUE)
d <- read.table(args[1], col.names = c("x", "y", "z"))
side <- as.integer(args[2])
cells <- as.integer(args[3])
mode <- args[4]
if (length(args) >= 5) d <- d[seq_len(as.integer(args[5])), ]
coordinates(d) <- ~x + y
model <- vgm(0.9, "Sph", 100, 0.1)
i <- seq_len(cells) - 1
g <- data.frame(x = i %% side + 0.5, y = side - i %/% side - 0.5)
coordinates(g) <- ~x + y
offsets <- (0:3 - 1.5) / 4
block <- expand.grid(x = offsets, y = offsets)
block$weights <- 1 / 16
seconds <- system.time(invisible(capture.output(
  r <- switch(mode,
              point = krige(z ~ 1, d, g, model, nmax = 16),
              block = krige(z ~ 1, d, g, model, nmax = 16, block = block),
              cv = krige.cv(z ~ 1, d, model, nmax = 16, nfold = nrow(d)),
              global = krige(z ~ 1, d, g, model),
              globaltrend = krige(z ~ x + y, d, g, model)))))[["elapsed"]]
cat(seconds, "\n")
