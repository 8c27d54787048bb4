# Kriging estimates and variances of log(zinc) on meuse.grid from gstat, written for
# tests/methods/varigon/kriging, methods/varigon/runs and quorvanta/krigingtabs. Run from this folder:
# Rscript kriging.R
#
# One fixed model, nugget 0.05 and a spherical structure of contribution 0.59 and range 897, for
# every case: ordinary, simple (mean 5.9), universal (~ x + y), external drift (~ sqrt(dist)) with
# the 16 nearest samples; ordinary with all samples; ordinary for 40 m blocks discretized by 4 x 4
# points of equal weight, 10 m apart and, as the engine discretizes raster cells, 8 m apart; and
# leave-one-out cross-validation of the ordinary case. Each file holds one row per meuse.grid cell
# (or sample): prediction and variance, 17 significant digits.
suppressPackageStartupMessages({ library(sp); library(gstat) })
data(meuse)
data(meuse.grid)
write.csv(data.frame(x = meuse$x, y = meuse$y, logzinc = sprintf("%.17g", log(meuse$zinc)),
                     sqrtdist = sprintf("%.17g", sqrt(meuse$dist))),
          "meuse_logzinc.csv", row.names = FALSE, quote = FALSE)
write.csv(data.frame(x = meuse.grid$x, y = meuse.grid$y, sqrtdist = sprintf("%.17g", sqrt(meuse.grid$dist))),
          "meuse_grid_dist.csv", row.names = FALSE, quote = FALSE)
coordinates(meuse) <- ~x + y
coordinates(meuse.grid) <- ~x + y
model <- vgm(0.59, "Sph", 897, 0.05)

out <- function(k, name) {
  write.csv(data.frame(pred = sprintf("%.17g", k$var1.pred), var = sprintf("%.17g", k$var1.var)),
            name, row.names = FALSE, quote = FALSE)
}
run <- function(f, ...) { r <- NULL; invisible(capture.output(r <- f(...))); r }

out(run(krige, log(zinc) ~ 1, meuse, meuse.grid, model, nmax = 16), "ok16.csv")
out(run(krige, log(zinc) ~ 1, meuse, meuse.grid, model, nmax = 16, beta = 5.9), "sk16.csv")
out(run(krige, log(zinc) ~ x + y, meuse, meuse.grid, model, nmax = 16), "uk16.csv")
out(run(krige, log(zinc) ~ sqrt(dist), meuse, meuse.grid, model, nmax = 16), "ked16.csv")
out(run(krige, log(zinc) ~ 1, meuse, meuse.grid, model), "okglobal.csv")
offsets <- (0:3 - 1.5) * 10
block <- expand.grid(x = offsets, y = offsets)
block$weights <- 1 / 16
out(run(krige, log(zinc) ~ 1, meuse, meuse.grid, model, nmax = 16, block = block), "okblock16.csv")
# The same for the 40 m cells of a raster discretized as the kriging engine does a raster cell: 4 x 4
# points at fifths of the cell, 8 m from its edges.
cell <- expand.grid(x = (1:4 / 5 - 0.5) * 40, y = (1:4 / 5 - 0.5) * 40)
cell$weights <- 1 / 16
out(run(krige, log(zinc) ~ 1, meuse, meuse.grid, model, nmax = 16, block = cell), "okcell16.csv")
cv <- run(krige.cv, log(zinc) ~ 1, meuse, model, nmax = 16, nfold = nrow(meuse))
write.csv(data.frame(pred = sprintf("%.17g", cv$var1.pred), var = sprintf("%.17g", cv$var1.var),
                     residual = sprintf("%.17g", cv$residual), zscore = sprintf("%.17g", cv$zscore)),
          "okcv16.csv", row.names = FALSE, quote = FALSE)

# The trend itself (gstat's BLUE) of the ordinary and universal cases, and the universal case's
# generalized least-squares coefficients of 1, x and y over the same 16 samples with their variances.
blue <- function(f) { r <- NULL; invisible(capture.output(
  r <- predict(gstat(NULL, "z", f, meuse, model = model, nmax = 16), meuse.grid, BLUE = TRUE))); names(r)[1:2] <- c("var1.pred", "var1.var"); r }
blue_ok <- blue(log(zinc) ~ 1)
blue_uk <- blue(log(zinc) ~ x + y)
xy <- coordinates(meuse)
z <- log(meuse$zinc)
gls <- t(sapply(seq_len(nrow(meuse.grid)), function(i) {
  p <- coordinates(meuse.grid)[i, ]
  near <- order(sqrt((xy[, 1] - p[1])^2 + (xy[, 2] - p[2])^2))[1:16]
  h <- as.matrix(dist(xy[near, ]))
  C <- 0.64 - variogramLine(model, dist_vector = h)
  C[h == 0] <- 0.64
  X <- cbind(1, xy[near, 1] - p[1], xy[near, 2] - p[2])  # centred: the slopes are the same
  Ci <- solve(C)
  V <- solve(t(X) %*% Ci %*% X)
  b <- V %*% t(X) %*% Ci %*% z[near]
  c(b, diag(V))
}))
write.csv(data.frame(okmean = sprintf("%.17g", blue_ok$var1.pred), okmeanvar = sprintf("%.17g", blue_ok$var1.var),
                     ukmean = sprintf("%.17g", blue_uk$var1.pred), ukmeanvar = sprintf("%.17g", blue_uk$var1.var),
                     bx = sprintf("%.17g", gls[, 2]), by = sprintf("%.17g", gls[, 3]),
                     bxvar = sprintf("%.17g", gls[, 5]), byvar = sprintf("%.17g", gls[, 6])),
          "trend16.csv", row.names = FALSE, quote = FALSE)

# No cell and no sample left out of its own neighbourhood has its 16th and 17th nearest samples at
# the same distance, so every neighbourhood of 16 above is unique.
suppressPackageStartupMessages(library(FNN))
cells <- get.knnx(xy, coordinates(meuse.grid), k = 17)$nn.dist
others <- get.knn(xy, k = 17)$nn.dist
stopifnot(all(abs(cells[, 17] - cells[, 16]) > 1e-9), all(abs(others[, 17] - others[, 16]) > 1e-9))
