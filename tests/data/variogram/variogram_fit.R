# Reference figures for the variogram model fit tests, written next to this script:
#   Rscript variogram_fit.R
# 1. Nested model values through gstat::variogramLine(vgm(...)): a range a of ours is gstat's a for
#    Sph, a / 3 for Exp and a / sqrt(3) for Gau; Pow takes the exponent as its range; our angle phi
#    (radians counter-clockwise from east) and ratio k (largest over smallest range) are gstat's
#    anis = c(90 - phi in degrees modulo 180, 1 / k). gstat has no cubic model: its values are worked by hand
#    from 7 s^2 - 8.75 s^3 + 3.5 s^5 - 0.75 s^7 on the same reduced distance.
# 2. Fits to meuse log(zinc) (package sp; the empirical variogram of meuse_gstat.txt, 15 lags of
#    97.31): fit.variogram with fit.method 6 (no weights, our lag weight 1) and 1 (pair counts, our
#    lag weight 4), and the fit's own objective (semivariances over the largest one, the fit's
#    bounds) minimised by optim(method = "L-BFGS-B") from a grid of starting points.
# 3. The ad hoc model's bins on meuse log(zinc): 20 lags of a twentieth of half the diagonal of the
#    points' bounding box, gstat's empirical variogram on them and the unweighted sums of squares of
#    fit.variogram(fit.method = 6) with a nugget and a spherical or an exponential structure.
# Every figure is printed with 17 significant digits.
suppressPackageStartupMessages({ library(sp); library(gstat) })

num <- function(x) sprintf("%.17g", x)
gstatName <- c("Sph", "Exp", "Gau", "Pow")
gstatRange <- function(type, a) switch(type, a, a / 3, a / sqrt(3), a)
reduced <- function(h, theta, phi, k) h * sqrt(cos(theta - phi)^2 + k^2 * sin(theta - phi)^2)
cubic <- function(r, a) ifelse(r > a, 1, 7 * (r / a)^2 - 8.75 * (r / a)^3 + 3.5 * (r / a)^5 - 0.75 * (r / a)^7)

# --- 1. model values ----------------------------------------------------------------------------
# One structure or two: c0, then per structure type, c, a, phi, k.
structures <- list(
  list(c0 = 0, s = list(list(1, 2, 10, 0, 1))),
  list(c0 = 0, s = list(list(2, 2, 10, 0, 1))),
  list(c0 = 0, s = list(list(3, 2, 10, 0, 1))),
  list(c0 = 0, s = list(list(4, 0.5, 1.5, 0, 1))),
  list(c0 = 0, s = list(list(5, 2, 10, 0, 1))),
  list(c0 = 0.1, s = list(list(1, 1.5, 12, pi / 6, 3))),
  list(c0 = 0.1, s = list(list(2, 1.5, 12, 2.0, 2.5))),
  list(c0 = 0.1, s = list(list(3, 1.5, 12, 0.4, 1.5))),
  list(c0 = 0.1, s = list(list(4, 0.7, 1.2, 1.1, 2))),
  list(c0 = 0.1, s = list(list(5, 1.5, 12, 2.8, 4))),
  list(c0 = 0.25, s = list(list(1, 1, 20, 0.3, 2), list(2, 0.5, 6, 1.3, 1.5))),
  list(c0 = 0.25, s = list(list(5, 1, 20, 0.3, 2), list(3, 0.5, 6, 2.9, 1.2)))
)
lags <- c(5e-7, 0.5, 3, 7.5, 11.9, 25)
directions <- c(0, pi / 6, 1.0, pi / 2, 2.5)
f <- file("model_values.txt", open = "w")
writeLines("# case structures c0 [type c a phi k]x2 theta h gamma  (gstat::variogramLine(vgm(...)); cubic by hand)", f)
for (i in seq_along(structures)) {
  m <- structures[[i]]
  for (theta in directions) {
    gamma <- ifelse(lags < 1e-6, 0, m$c0)
    for (s in m$s) {
      type <- s[[1]]; c <- s[[2]]; a <- s[[3]]; phi <- s[[4]]; k <- s[[5]]
      if (type == 5) {
        part <- ifelse(lags < 1e-6, 0, c * cubic(reduced(lags, theta, phi, k), a))
      } else {
        model <- vgm(c, gstatName[type], gstatRange(type, a), anis = c((90 - phi * 180 / pi) %% 180, 1 / k))
        part <- ifelse(lags < 1e-6, 0, variogramLine(model, dist_vector = lags, dir = c(cos(theta), sin(theta), 0))$gamma)
      }
      gamma <- gamma + part
    }
    params <- unlist(lapply(m$s, function(s) num(unlist(s))))
    if (length(m$s) == 1) params <- c(params, "0", "0", "0", "0", "1")
    for (j in seq_along(lags))
      writeLines(paste(i, length(m$s), num(m$c0), paste(params, collapse = " "), num(theta), num(lags[j]), num(gamma[j])), f)
  }
}
close(f)

# --- 2. fits on meuse ---------------------------------------------------------------------------
data(meuse)
pts <- meuse
coordinates(pts) <- ~x + y
pts$lz <- log(meuse$zinc)
v <- variogram(lz ~ 1, pts, boundaries = c(0, 97.31 * (1:15)), cutoff = 97.31 * 15)
h <- v$dist; n <- v$np; g <- v$gamma
scale <- max(g)
gs <- g / scale
hmin <- min(h); hmax <- max(h)
shape <- function(type, r, a) switch(type, ifelse(r > a, 1, 1.5 * r / a - 0.5 * (r / a)^3),
                                     1 - exp(-3 * r / a), 1 - exp(-3 * r^2 / a^2))
weight <- function(code, model) switch(code, rep(1, length(h)), sqrt(n) / model, 1 / model^2, n, n / log(h))
objective <- function(x, type, code) {
  model <- x[3] + x[2] * shape(type, h, x[1])
  sum(weight(code, model) * (gs - model)^2)
}
lower <- c(hmin, 0.1, 0); upper <- c(4 * hmax, 2.25, 1)
f <- file("meuse_fits.txt", open = "w")
writeLines("# type code optim_objective optim_range optim_sill optim_nugget fit_objective fit_range fit_sill fit_nugget", f)
writeLines("#   (objective of the fit's bounds and normalisation; sill and nugget in data units; fit_* from", f)
writeLines("#    fit.variogram(fit.method = 6 for code 1, 1 for code 4) with its range turned into ours)", f)
for (type in 1:3) {
  for (code in c(1, 4)) {
    best <- list(value = Inf)
    for (s1 in seq(0.05, 0.95, length.out = 5)) for (s2 in seq(0.05, 0.95, length.out = 5)) for (s3 in seq(0.05, 0.95, length.out = 5)) {
      start <- lower + c(s1, s2, s3) * (upper - lower)
      r <- optim(start, objective, type = type, code = code, method = "L-BFGS-B", lower = lower, upper = upper,
                 control = list(factr = 1, pgtol = 0, maxit = 10000))
      if (r$value < best$value) best <- r
    }
    fit <- fit.variogram(v, vgm(0.5, gstatName[type], gstatRange(type, 800), 0.05), fit.method = ifelse(code == 1, 6, 1))
    range <- switch(type, fit$range[2], 3 * fit$range[2], sqrt(3) * fit$range[2])
    x <- c(range, fit$psill[2] / scale, fit$psill[1] / scale)
    writeLines(paste(type, code, num(best$value), num(best$par[1]), num(best$par[2] * scale), num(best$par[3] * scale),
                     num(objective(x, type, code)), num(range), num(fit$psill[2]), num(fit$psill[1])), f)
  }
}
close(f)

# --- 3. the ad hoc model's bins -----------------------------------------------------------------
half <- sqrt(diff(range(meuse$x))^2 + diff(range(meuse$y))^2) / 2
lag <- 0.05 * half
bounds <- lag * (0:20)
d <- as.matrix(dist(cbind(meuse$x, meuse$y)))
d <- d[upper.tri(d)]
stopifnot(min(abs(outer(d, bounds, "-"))) > 1e-6)  # no pair on a bin bound: closed and half-open bins agree
v <- variogram(lz ~ 1, pts, boundaries = bounds, cutoff = max(bounds))
f <- file("meuse_adhoc.txt", open = "w")
writeLines(paste("# lag", num(lag)), f)
writeLines("# bin np dist gamma, then: sse model (fit.variogram(fit.method = 6), nugget + one structure)", f)
for (k in seq_along(v$np))
  writeLines(paste("bin", k, v$np[k], num(v$dist[k]), num(v$gamma[k])), f)
for (type in 1:2) {
  fit <- fit.variogram(v, vgm(0.5, gstatName[type], gstatRange(type, 800), 0.05), fit.method = 6)
  sse <- sum((v$gamma - variogramLine(fit, dist_vector = v$dist)$gamma)^2)
  writeLines(paste("sse", gstatName[type], num(sse)), f)
}
close(f)
