# Block-averaged semivariances of a nugget plus spherical model over square blocks discretised by a
# regular 4 x 4 grid, by brute force with gstat::variogramLine, and the within-block average of a
# square block from gstat's simple block kriging with one datum beyond the range.
# From this folder: Rscript block_regularization.R > block_regularization.txt
suppressPackageStartupMessages({ library(sp); library(gstat) })
model <- vgm(psill = 2, model = "Sph", range = 3.5, nugget = 0.5)
# gamma(0) = 0: a point paired with itself adds no semivariance (variogramLine gives 0 there too).
gam <- function(d) variogramLine(model, dist_vector = d)$gamma
# Block k: the square [x0, x0 + 1] x [y0, y0 + 1], points at the interior nodes i / 5.
grid <- function(x0, y0) { s <- (1:4) / 5; g <- expand.grid(x = x0 + s, y = y0 + s); as.matrix(g) }
blocks <- list(c(0, 0), c(1, 0), c(2.5, 1), c(0, 6))
pts <- lapply(blocks, function(b) grid(b[1], b[2]))
mean_gamma <- function(a, b) { d <- sqrt(outer(a[, 1], b[, 1], "-")^2 + outer(a[, 2], b[, 2], "-")^2); mean(gam(as.vector(d))) }
cat(sprintf("point %.15g %.15g\n", 1.7, gam(1.7)))
cat("# within k gamma_bar(B_k, B_k)\n")
for (k in seq_along(pts)) cat(sprintf("within %d %.15g\n", k - 1, mean_gamma(pts[[k]], pts[[k]])))
cat("# between k l gamma_bar(B_k, B_l)\n")
for (k in 1:3) for (l in (k + 1):4) cat(sprintf("between %d %d %.15g\n", k - 1, l - 1, mean_gamma(pts[[k]], pts[[l]])))
# One datum 100 units away (beyond the range), simple kriging with mean 0: the block variance is
# the block covariance, sill - gamma_bar(B, B).
far <- data.frame(x = 100, y = 100, z = 1); coordinates(far) <- ~x + y
centre <- data.frame(x = 0.5, y = 0.5); coordinates(centre) <- ~x + y
s <- (1:4) / 5 - 0.5
disc <- expand.grid(x = s, y = s); disc$w <- 1 / nrow(disc)
# Without a nugget, which gstat's block covariance counts apart from the point pairs.
sph <- vgm(psill = 2, model = "Sph", range = 3.5)
k <- krige(z ~ 1, far, centre, model = sph, beta = 0, block = disc, debug.level = 0)
cat(sprintf("blockkriging %.15g\n", 2 - k$var1.var))
