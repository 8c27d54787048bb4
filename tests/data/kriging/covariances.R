# Covariances of the kriging engine's variogram structures, from gstat (variogramLine), written
# for tests/methods/varigon/kriging. Run from this folder: Rscript covariances.R
#
# The engine's structures are those of the data library: type, contribution c, azimuth phi (the
# direction of the maximum range, radians counter-clockwise from the x axis), maximum range a along
# phi and minimum range across it. gstat writes the same models as
#   spherical    vgm(c, "Sph", a)
#   exponential  vgm(c, "Exp", a / 3)          (its practical range is 3 times its range)
#   Gaussian     vgm(c, "Gau", a / sqrt(3))
#   power        vgm(c, "Pow", exponent)       (c h^exponent)
#   nugget       vgm(c, "Nug", 0)
# and anisotropy as anis = c(90 - phi in degrees, minimum / maximum), its angle being clockwise
# from north. gstat has no cubic model: its values come from the closed form below.
suppressPackageStartupMessages(library(gstat))

structure_vgm <- function(type, c, phi, amin, amax, add.to = NULL) {
  anis <- c(90 - phi * 180 / pi, amin / amax)
  range <- switch(type, Sph = amax, Exp = amax / 3, Gau = amax / sqrt(3), Pow = amax, Nug = 0)
  if (type == "Nug")
    return(if (is.null(add.to)) vgm(c, "Nug", 0) else vgm(c, "Nug", 0, add.to = add.to))
  if (is.null(add.to)) vgm(c, type, range, anis = anis) else vgm(c, type, range, anis = anis, add.to = add.to)
}

# Semivariance and covariance at lag h in direction theta (radians).
line_at <- function(model, h, theta, covariance) {
  dir <- c(cos(theta), sin(theta), 0)
  variogramLine(model, dist_vector = h, dir = dir, covariance = covariance)$gamma
}

cubic <- function(c, a, h) {
  d <- h / a
  ifelse(h < a, c * (7 * d^2 - 8.75 * d^3 + 3.5 * d^5 - 0.75 * d^7), c)
}

# name, structures as type c phi amin amax (one row each)
models <- list(
  sph = list(c("Sph", 2, 0, 10, 10)),
  exp = list(c("Exp", 1.5, 0, 12, 12)),
  gau = list(c("Gau", 3, 0, 8, 8)),
  nug_sph = list(c("Nug", 0.4, 0, 0, 0), c("Sph", 1.6, 0, 10, 10)),
  sph_aniso = list(c("Sph", 2, pi / 6, 5, 20)),
  nug_exp_aniso_gau = list(c("Nug", 0.25, 0, 0, 0), c("Exp", 1, pi / 4, 4, 16), c("Gau", 0.5, -pi / 3, 6, 9)),
  pow = list(c("Pow", 0.5, 0, 1.5, 1.5)),
  pow_aniso = list(c("Pow", 0.5, pi / 3, 0.75, 1.5))
)

build <- function(rows) {
  model <- NULL
  for (r in rows)
    model <- structure_vgm(r[1], as.numeric(r[2]), as.numeric(r[3]), as.numeric(r[4]), as.numeric(r[5]), model)
  model
}

lags <- c(0, 0.5, 2.5, 5, 7.5, 10, 15, 30)
directions <- c(0, pi / 6, pi / 2, 3 * pi / 4, -pi / 3)
out <- NULL
for (name in names(models)) {
  model <- build(models[[name]])
  power <- any(sapply(models[[name]], function(r) r[1] == "Pow"))
  for (theta in directions) for (h in lags) {
    gamma <- line_at(model, h, theta, FALSE)
    # gstat gives an unbounded model no covariance; the engine's is the value at the diagonal minus gamma.
    cov <- if (power) NA else line_at(model, h, theta, TRUE)
    out <- rbind(out, data.frame(model = name, h = h, theta = theta, gamma = gamma, covariance = cov))
  }
}
for (h in lags) {
  out <- rbind(out, data.frame(model = "cubic", h = h, theta = 0, gamma = cubic(2, 10, h), covariance = 2 - cubic(2, 10, h)))
}
write.csv(format(out, digits = 15), "covariances.csv", row.names = FALSE, quote = FALSE)
cat("spherical c = 2, a = 10 at h = 5:", line_at(build(models$sph), 5, 0, FALSE), "\n")

# Block averages: the mean covariance over every pair of discretization points of two blocks, by a
# double loop. A block's points are the grid of the kriging engine's raster cells: in a w x h
# rectangle at (x, y), nx = floor(sqrt(n w / h)) by ny = floor(sqrt(n h / w)) points at
# (x + i w / (nx + 1), y + j h / (ny + 1)).
grid_points <- function(x, y, w, h, n) {
  nx <- floor(sqrt(n * w / h) + 1e-15)
  ny <- floor(sqrt(n * h / w) + 1e-15)
  pts <- expand.grid(i = 1:nx, j = 1:ny)
  cbind(x + pts$i * w / (nx + 1), y + pts$j * h / (ny + 1))
}
block_mean <- function(model, a, b) {
  total <- 0
  for (p in seq_len(nrow(a))) for (q in seq_len(nrow(b))) {
    d <- b[q, ] - a[p, ]
    h <- sqrt(sum(d^2))
    total <- total + line_at(model, h, atan2(d[2], d[1]), TRUE)
  }
  total / (nrow(a) * nrow(b))
}
blocks <- list(
  # model, first block x y w h n, second block x y w h n
  list("nug_sph", c(0, 0, 10, 5, 20), c(0, 0, 10, 5, 20)),
  list("nug_sph", c(0, 0, 10, 5, 20), c(12, 3, 4, 4, 9)),
  list("sph_aniso", c(0, 0, 10, 5, 20), c(10, 5, 10, 5, 20)),
  list("sph_aniso", c(0, 0, 10, 5, 20), c(-10, 5, 10, 5, 20)),
  list("nug_exp_aniso_gau", c(0, 0, 6, 6, 16), c(3, -8, 6, 3, 8)),
  list("nug_exp_aniso_gau", c(0, 0, 6, 6, 16), c(0, 0, 6, 6, 16))
)
bout <- NULL
for (b in blocks) {
  model <- build(models[[b[[1]]]])
  p <- b[[2]]
  q <- b[[3]]
  m <- block_mean(model, grid_points(p[1], p[2], p[3], p[4], p[5]), grid_points(q[1], q[2], q[3], q[4], q[5]))
  bout <- rbind(bout, data.frame(model = b[[1]], x1 = p[1], y1 = p[2], w1 = p[3], h1 = p[4], n1 = p[5],
                                 x2 = q[1], y2 = q[2], w2 = q[3], h2 = q[4], n2 = q[5], covariance = m))
}
write.csv(format(bout, digits = 15), "blocks.csv", row.names = FALSE, quote = FALSE)
print(bout)
