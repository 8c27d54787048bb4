# Reference figures for the plot page's lag boundaries test, written next to this script:
#   Rscript lag_boundaries.R > lag_boundaries.txt
# Ten lags of 0.333731, whose half the page writes back as 0.166865 to six digits. Three pairs on
# rows of their own, ten apart (beyond the largest lag boundary), lie 1e-7 below, exactly on and
# 1e-7 above the boundary 4 x lag; forty points drawn in a square of side 3 beside them fill the
# other lags, none of their pairs within 1e-6 of a boundary. gstat::variogram with the boundaries
# 0, lag, ..., 10 lag puts a pair at distance d in the lag i with b_i < d <= b_(i+1) ("np"); lags
# closed at both ends, b_i <= d <= b_(i+1), also hold the pair exactly on 4 x lag in lag 4 ("closed",
# a plain comparison of every pair's distance here).
suppressPackageStartupMessages({ library(sp); library(gstat) })
num <- function(x) sprintf("%.17g", x)
lag <- 0.333731
bounds <- seq(0, 10 * lag, lag)
edge <- 4 * lag
special <- data.frame(x = c(0, edge - 1e-7, 0, edge, 0, edge + 1e-7), y = c(0, 0, 10, 10, 20, 20))
set.seed(120)
fill <- data.frame(x = 30 + runif(40, 0, 3), y = runif(40, 0, 3))
pts <- rbind(special, fill)
pts$z <- round(rnorm(nrow(pts), 5, 2), 3)
d <- as.matrix(dist(pts[, c("x", "y")]))
d <- d[upper.tri(d)]
near <- abs(outer(d, bounds[-1], "-")) < 1e-6
stopifnot(sum(near) == 3)
stopifnot(bounds[5] == edge)
sp <- pts
coordinates(sp) <- ~x + y
v <- variogram(z ~ 1, sp, boundaries = bounds)
counts <- sapply(seq_len(10), function(k) {
  hit <- which(v$dist > bounds[k] & v$dist <= bounds[k + 1])
  if (length(hit) == 1) v$np[hit] else 0
})
stopifnot(sum(counts) == sum(d > 0 & d <= max(bounds)))
cat("# lag", num(lag), "count 10 (gstat::variogram(z ~ 1, boundaries = seq(0, 10 * lag, lag)))\n")
cat("# pairs by lag, lag 0 first: gstat (np), closed lags (closed)\n")
closed <- sapply(seq_len(10), function(k) sum(d >= bounds[k] & d <= bounds[k + 1] & d > 0))
stopifnot(all(closed - counts == c(0, 0, 0, 0, 1, 0, 0, 0, 0, 0)))
cat("np", counts, "\n")
cat("closed", closed, "\n")
cat("# x y z\n")
cat(paste(num(pts$x), num(pts$y), num(pts$z)), sep = "\n")
