# Reference pairs for the variogram cloud tests, written next to this script:
#   Rscript variogram_cloud.R
# meuse (package sp), log(zinc): every pair within a cutoff from gstat::variogram(cloud = TRUE),
# omnidirectional and in one direction (gstat's alpha is clockwise from north, so a direction theta
# counter-clockwise from east is alpha = 90 - theta), and a direction band written out as a filter
# of the omnidirectional cloud that tests both directions of each pair. Rows are
# "case first second dist gamma" with 0-based object indices, the lower one first, and every
# figure printed with 17 significant digits.
suppressPackageStartupMessages({ library(sp); library(gstat) })

num <- function(x) sprintf("%.17g", x)
data(meuse)
pts <- meuse
coordinates(pts) <- ~x + y
pts$lz <- log(meuse$zinc)

cloud <- function(cutoff, ...) {
  v <- as.data.frame(variogram(lz ~ 1, pts, cloud = TRUE, cutoff = cutoff, ...))
  data.frame(first = pmin(v$left, v$right) - 1, second = pmax(v$left, v$right) - 1, dist = v$dist, gamma = v$gamma)
}
# Pairs at a distance close to the cutoff would depend on how each side closes the range.
d <- as.matrix(dist(cbind(meuse$x, meuse$y)))
for (r in c(500, 800)) stopifnot(min(abs(d[upper.tri(d)] - r)) > 1e-6)

# Smallest angle between the pair's axis (either way) and the direction, in degrees.
axisOffset <- function(c, theta) {
  dx <- meuse$x[c$second + 1] - meuse$x[c$first + 1]
  dy <- meuse$y[c$second + 1] - meuse$y[c$first + 1]
  a <- (atan2(dy, dx) * 180 / pi - theta) %% 180
  pmin(a, 180 - a)
}
bandOffset <- function(c, theta) {
  dx <- meuse$x[c$second + 1] - meuse$x[c$first + 1]
  dy <- meuse$y[c$second + 1] - meuse$y[c$first + 1]
  t <- tan(theta * pi / 180)
  abs(dx * t - dy) / sqrt(t^2 + 1)
}

f <- file("meuse_cloud.txt", open = "w")
writeLines("# case first second dist gamma  (meuse log(zinc); see variogram_cloud.R)", f)
emit <- function(case, c) {
  c <- c[order(c$first, c$second), ]
  writeLines(paste(case, c$first, c$second, num(c$dist), num(c$gamma)), f)
}
omni <- cloud(500)
emit("all500", omni)

# theta 45, tolerance 22.5: gstat's own directional cloud.
dir45 <- cloud(500, alpha = 45, tol.hor = 22.5)
off <- axisOffset(omni, 45)
stopifnot(min(abs(off - 22.5)) > 1e-6, nrow(dir45) == sum(off <= 22.5))
emit("dir45", dir45)

# theta 110, tolerance 25, bandwidth 100 within 800: the filter on both directions.
wide <- cloud(800)
stopifnot(min(abs(axisOffset(wide, 110) - 25)) > 1e-6, min(abs(bandOffset(wide, 110) - 100)) > 1e-6)
emit("band110", wide[axisOffset(wide, 110) <= 25 & bandOffset(wide, 110) <= 100, ])
close(f)
