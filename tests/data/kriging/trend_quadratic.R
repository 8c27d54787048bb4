# The coefficients of a quadratic trend (1, x, y, x^2, xy, y^2) of log(zinc) on meuse, written for
# tests/methods/varigon/kriging. Run from this folder: Rscript trend_quadratic.R > trend_quadratic.Rout
#
# With every sample in the neighbourhood, the coefficients that kriging with a trend estimates at a
# destination are the generalised least-squares estimate beta = (X' C^-1 X)^-1 X' C^-1 z over the
# samples, C the covariances of the model (nugget 0.05, spherical of contribution 0.59 and range
# 897, as kriging.R), with variances diag((X' C^-1 X)^-1). The terms are taken about the
# destination (x - x0, y - y0), so the intercept is the trend at the destination; the solve runs in
# kilometres and the coefficients are given back in metres. One destination in 50 of meuse.grid
# (cells 0, 50, 100, ..., numbered from 0): cell, the six coefficients, their six variances, 17
# significant digits. gstat's BLUE of the same trend over every sample checks the intercept.
suppressPackageStartupMessages({ library(sp); library(gstat) })
data(meuse)
data(meuse.grid)
xy <- cbind(meuse$x, meuse$y)
z <- log(meuse$zinc)
model <- vgm(0.59, "Sph", 897, 0.05)
h <- as.matrix(dist(xy))
C <- 0.64 - variogramLine(model, dist_vector = h)
C[h == 0] <- 0.64
Ci <- solve(C)
km <- 1000
units <- c(1, km, km, km^2, km^2, km^2)
cells <- seq(1, nrow(meuse.grid), by = 50)
gls <- t(sapply(cells, function(i) {
  dx <- (xy[, 1] - meuse.grid$x[i]) / km
  dy <- (xy[, 2] - meuse.grid$y[i]) / km
  X <- cbind(1, dx, dy, dx^2, dx * dy, dy^2)
  V <- solve(t(X) %*% Ci %*% X)
  b <- V %*% t(X) %*% Ci %*% z
  c(b / units, diag(V) / units^2)
}))
f <- function(v) sprintf("%.17g", v)
out <- data.frame(cell = cells - 1, b0 = f(gls[, 1]), bx = f(gls[, 2]), by = f(gls[, 3]), bxx = f(gls[, 4]),
                  bxy = f(gls[, 5]), byy = f(gls[, 6]), v0 = f(gls[, 7]), vx = f(gls[, 8]), vy = f(gls[, 9]),
                  vxx = f(gls[, 10]), vxy = f(gls[, 11]), vyy = f(gls[, 12]))
write.csv(out, "trend_quadratic.csv", row.names = FALSE, quote = FALSE)

# gstat's generalised least-squares trend at the same cells, in kilometres about the grid's corner.
s <- data.frame(X = (meuse$x - 178000) / km, Y = (meuse$y - 329000) / km, z = z)
g <- data.frame(X = (meuse.grid$x[cells] - 178000) / km, Y = (meuse.grid$y[cells] - 329000) / km)
coordinates(s) <- ~X + Y
coordinates(g) <- ~X + Y
kmModel <- vgm(0.59, "Sph", 897 / km, 0.05)
blue <- NULL
invisible(capture.output(blue <- predict(gstat(NULL, "z", z ~ X + Y + I(X^2) + I(X * Y) + I(Y^2), s, model = kmModel),
                                         g, BLUE = TRUE)))
cat("cells:", length(cells), "\n")
cat("largest relative difference of the intercept from gstat's BLUE:",
    max(abs(blue$z.pred - gls[, 1]) / abs(gls[, 1])), "\n")
cat("largest relative difference of its variance from gstat's:",
    max(abs(blue$z.var - gls[, 7]) / abs(gls[, 7])), "\n")
stopifnot(all(abs(blue$z.pred - gls[, 1]) <= 1e-9 * abs(gls[, 1])),
          all(abs(blue$z.var - gls[, 7]) <= 1e-9 * abs(gls[, 7])))
print(head(out, 3))
