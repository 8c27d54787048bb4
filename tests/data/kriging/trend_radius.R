# Trend kriging (~ x + y) of a small scattered sample, written for tests/methods/varigon/runs. Run
# from this folder: Rscript trend_radius.R > trend_radius.Rout
#
# 30 samples at random places of a 6 x 6 square whose corner lies at (100, 200), rounded to
# thousandths; z = 2 + 0.5 (x - 100) - 0.3 (y - 200) plus noise, rounded to thousandths. A 6 x 6
# grid of destinations at the centres of the unit cells of the square's middle. Model: nugget 0.1
# and a spherical structure of contribution 0.9 and range 4. gstat kriges each destination with its
# 8 nearest samples (nmax = 8) and a local trend in x and y; every destination lies within 8.5 of
# every sample, so any search radius of at least that reaches the same 8. The script checks that
# no destination has its 8th and 9th nearest samples at one distance.
suppressPackageStartupMessages({ library(sp); library(gstat) })
set.seed(105)
n <- 30
x <- round(100 + runif(n, 0, 6), 3)
y <- round(200 + runif(n, 0, 6), 3)
z <- round(2 + 0.5 * (x - 100) - 0.3 * (y - 200) + rnorm(n, 0, 0.4), 3)
samples <- data.frame(x = x, y = y, z = z)
grid <- expand.grid(x = 100 + 0.5 + 0:5, y = 200 + 0.5 + 0:5)
for (i in seq_len(nrow(grid))) {
  d <- sort(sqrt((x - grid$x[i])^2 + (y - grid$y[i])^2))
  stopifnot(d[9] - d[8] > 1e-6, max(d) < 8.5)
}
model <- vgm(0.9, "Sph", 4, 0.1)
s <- samples
g <- grid
coordinates(s) <- ~x + y
coordinates(g) <- ~x + y
k <- NULL
invisible(capture.output(k <- krige(z ~ x + y, s, g, model, nmax = 8)))
write.csv(data.frame(x = samples$x, y = samples$y, z = samples$z), "trend_radius_samples.csv",
          row.names = FALSE, quote = FALSE)
write.csv(data.frame(x = grid$x, y = grid$y, pred = sprintf("%.17g", k$var1.pred),
                     var = sprintf("%.17g", k$var1.var)),
          "trend_radius_grid.csv", row.names = FALSE, quote = FALSE)
print(packageVersion("gstat"))
print(samples)
print(data.frame(x = grid$x, y = grid$y, pred = k$var1.pred, var = k$var1.var), digits = 17)
