# Reference figures for the empirical variogram tests, written next to this script:
#   Rscript empirical_variogram.R
# meuse (package sp): log(zinc) through gstat::variogram on contiguous bins, omnidirectional and in
# four directions, and the residuals from a trend through I(z - m) ~ 1. NY8 (package spData):
# leukaemia rates per 1000 (Cases over POP8) with the population-weighted and the Poisson
# semivariogram written out as closed forms; a nested model through gstat::variogramLine. Every
# figure is printed with 17 significant digits.
suppressPackageStartupMessages({ library(sp); library(gstat) })

out <- function(name) file(name, open = "w")
num <- function(x) sprintf("%.17g", x)

# --- meuse ---------------------------------------------------------------------------------------
data(meuse)
lz <- log(meuse$zinc)
m <- fitted(lm(log(zinc) ~ sqrt(dist), meuse))
n <- nrow(meuse)
f <- out("meuse_points.txt")
writeLines("# x y log(zinc) trend  (meuse of package sp; trend = fitted lm(log(zinc) ~ sqrt(dist)))", f)
writeLines(paste(num(meuse$x), num(meuse$y), num(lz), num(m)), f)
close(f)

lag <- 97.31
nlag <- 15
bounds <- c(0, lag * (1:nlag))
d <- as.matrix(dist(cbind(meuse$x, meuse$y)))
d <- d[upper.tri(d)]
stopifnot(min(abs(outer(d, bounds, "-"))) > 1e-6)  # no pair on a bin bound: closed and half-open bins agree

pts <- meuse
coordinates(pts) <- ~x + y
pts$lz <- lz
pts$r <- lz - m
f <- out("meuse_gstat.txt")
writeLines(paste("# lag", num(lag), "count", nlag), f)
writeLines("# case direction(deg, ccw from east; -1 all) bin np dist gamma", f)
emit <- function(case, theta, v) {
  for (k in seq_len(nlag)) {
    hit <- which(v$dist > bounds[k] & v$dist <= bounds[k + 1])
    if (length(hit) == 1)
      writeLines(paste(case, theta, k - 1, v$np[hit], num(v$dist[hit]), num(v$gamma[hit])), f)
    else
      writeLines(paste(case, theta, k - 1, 0, num(0), num(0)), f)
  }
}
emit("traditional", -1, variogram(lz ~ 1, pts, boundaries = bounds, cutoff = max(bounds)))
for (theta in c(0, 45, 90, 135)) {
  v <- variogram(lz ~ 1, pts, boundaries = bounds, cutoff = max(bounds), alpha = (90 - theta) %% 180, tol.hor = 22.5)
  emit("traditional", theta, v)
}
emit("residuals", -1, variogram(I(lz - m) ~ 1, pts, boundaries = bounds, cutoff = max(bounds)))
close(f)

# Per-bin standardized semivariance: gamma over the variance of both members' values of the bin's pairs.
i <- row(matrix(0, n, n))[upper.tri(matrix(0, n, n))]
j <- col(matrix(0, n, n))[upper.tri(matrix(0, n, n))]
f <- out("meuse_closed.txt")
writeLines("# case bin np gamma", f)
for (k in seq_len(nlag)) {
  s <- d > bounds[k] & d <= bounds[k + 1]
  a <- lz[i[s]]; b <- lz[j[s]]
  g <- sum((a - b)^2) / (2 * sum(s))
  both <- c(a, b)
  writeLines(paste("standardized", k - 1, sum(s), num(g / (mean(both^2) - mean(both)^2))), f)
}
writeLines(paste("variance traditional", num(var(lz) * (n - 1) / n)), f)
writeLines(paste("variance residuals", num(var(lz - m) * (n - 1) / n)), f)
close(f)

# --- NY8 -----------------------------------------------------------------------------------------
ny <- foreign::read.dbf(system.file("shapes/NY8_utm18.dbf", package = "spData"))
rate <- 1000 * ny$Cases / ny$POP8
pop <- ny$POP8
nn <- nrow(ny)
f <- out("ny8_points.txt")
writeLines("# x y rate(per 1000) population  (NY8 of package spData: X, Y, 1000 Cases / POP8, POP8)", f)
writeLines(paste(num(ny$X), num(ny$Y), num(rate), num(pop)), f)
close(f)

nylag <- 4.13
nynlag <- 12
nyb <- c(0, nylag * (1:nynlag))
dd <- as.matrix(dist(cbind(ny$X, ny$Y)))
ii <- row(dd)[upper.tri(dd)]
jj <- col(dd)[upper.tri(dd)]
dd <- dd[upper.tri(dd)]
stopifnot(min(abs(outer(dd, nyb, "-"))) > 1e-9)
denominator <- 1000
rbar <- sum(rate * pop) / sum(pop)
f <- out("ny8_closed.txt")
writeLines(paste("# lag", num(nylag), "count", nynlag, "denominator", denominator), f)
writeLines("# case bin np dist gamma", f)
for (k in seq_len(nynlag)) {
  s <- dd > nyb[k] & dd <= nyb[k + 1]
  dz2 <- (rate[ii[s]] - rate[jj[s]])^2
  v <- pop[ii[s]] * pop[jj[s]]
  gw <- sum(v * dz2) / (2 * sum(v))
  w <- v / (pop[ii[s]] + pop[jj[s]])
  gp <- max(0, sum(w * dz2 - denominator * rbar) / (2 * sum(w)))
  writeLines(paste("weighted", k - 1, sum(s), num(mean(dd[s])), num(gw)), f)
  writeLines(paste("poisson", k - 1, sum(s), num(mean(dd[s])), num(gp)), f)
}
wm <- sum(pop * rate) / sum(pop)
writeLines(paste("variance weighted", num(sum(pop * (rate - wm)^2) / sum(pop))), f)
close(f)

# --- model curves --------------------------------------------------------------------------------
# A nugget of 0.05 and a spherical structure of 0.6 with range 900, through gstat::variogramLine.
f <- out("model_lines.txt")
writeLines("# model h gamma  (gstat::variogramLine(vgm(0.6, 'Sph', 900, 0.05), dist_vector = h))", f)
line <- variogramLine(vgm(0.6, "Sph", 900, 0.05), dist_vector = c(1e-9, seq(50, 1500, by = 50)))
writeLines(paste("spherical", num(line$dist), num(line$gamma)), f)
close(f)
