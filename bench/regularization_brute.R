# The regularized bin values of a spherical model by brute force, vectorised per block: for every pair
# of blocks whose centres lie closer than the last bin's end, the mean model value over all point
# pairs less the blocks' within means, averaged per bin. Also writes the two benchmark layouts.
#   Rscript regularization_brute.R write-ny8 <points file> <points per polygon>
#   Rscript regularization_brute.R write-grid <points file> <columns> <rows> <points per side>
#   Rscript regularization_brute.R brute <points file> <range> <lag> <bins> <values file>
# A points file holds "c <object> <x> <y>" centre rows and "p <object> <x> <y>" point rows.
suppressPackageStartupMessages({ library(sp); library(gstat) })
args <- commandArgs(trailingOnly = TRUE)
write_points <- function(file, centres, points) {
  con <- file(file, "w")
  writeLines(sprintf("c %d %.17g %.17g", centres$object, centres$x, centres$y), con)
  writeLines(sprintf("p %d %.17g %.17g", points$object, points$x, points$y), con)
  close(con)
}
if (args[1] == "write-ny8") {
  suppressPackageStartupMessages(library(sf))
  set.seed(8)
  ny8 <- st_read(system.file("shapes/NY8_utm18.shp", package = "spData"), quiet = TRUE)
  n <- as.integer(args[3])
  centres <- st_coordinates(suppressWarnings(st_centroid(st_geometry(ny8))))
  pts <- lapply(seq_len(nrow(ny8)), function(i) {
    s <- st_coordinates(st_sample(st_geometry(ny8)[i], n, type = "random", exact = TRUE))
    data.frame(object = i - 1, x = s[, 1], y = s[, 2])
  })
  write_points(args[2], data.frame(object = seq_len(nrow(ny8)) - 1, x = centres[, 1], y = centres[, 2]), do.call(rbind, pts))
} else if (args[1] == "write-grid") {
  cols <- as.integer(args[3]); rows <- as.integer(args[4]); side <- as.integer(args[5])
  cells <- expand.grid(c = 0:(cols - 1), r = 0:(rows - 1))
  s <- (1:side) / (side + 1)
  offsets <- expand.grid(dx = s, dy = s)
  object <- seq_len(nrow(cells)) - 1
  points <- data.frame(object = rep(object, each = nrow(offsets)),
                       x = rep(cells$c, each = nrow(offsets)) + rep(offsets$dx, nrow(cells)),
                       y = rep(cells$r, each = nrow(offsets)) + rep(offsets$dy, nrow(cells)))
  write_points(args[2], data.frame(object = object, x = cells$c + 0.5, y = cells$r + 0.5), points)
} else {
  rows <- read.table(args[2], col.names = c("kind", "object", "x", "y"))
  range <- as.numeric(args[3]); lag <- as.numeric(args[4]); bins <- as.integer(args[5])
  model <- vgm(psill = 1, model = "Sph", range = range)
  started <- proc.time()[["elapsed"]]
  centres <- rows[rows$kind == "c", ]
  centres <- centres[order(centres$object), ]
  pts <- rows[rows$kind == "p", ]
  by_object <- split(pts[, c("x", "y")], factor(pts$object, levels = centres$object))
  gam <- function(d) { g <- variogramLine(model, dist_vector = d)$gamma; g[d == 0] <- 0; g }
  n <- nrow(centres)
  within <- vapply(by_object, function(b) {
    d <- sqrt(outer(b$x, b$x, "-")^2 + outer(b$y, b$y, "-")^2); mean(gam(as.vector(d))) }, 0)
  sums <- numeric(bins); counts <- numeric(bins)
  for (a in seq_len(n - 1)) {
    others <- (a + 1):n
    dc <- sqrt((centres$x[others] - centres$x[a])^2 + (centres$y[others] - centres$y[a])^2)
    bin <- floor(dc / lag) + 1
    near <- others[bin <= bins]
    if (length(near) == 0) next
    pa <- by_object[[a]]
    sizes <- vapply(by_object[near], nrow, 0L)
    pb <- do.call(rbind, by_object[near])
    d <- sqrt(outer(pa$x, pb$x, "-")^2 + outer(pa$y, pb$y, "-")^2)
    per_point <- colMeans(matrix(gam(as.vector(d)), nrow = nrow(pa)))
    between <- tapply(per_point, rep(seq_along(near), sizes), mean)
    value <- between - 0.5 * (within[a] + within[near])
    b <- bin[bin <= bins]
    sums <- sums + tapply(factor(b, levels = 1:bins), X = value, FUN = sum, default = 0)
    counts <- counts + tabulate(b, bins)
  }
  elapsed <- proc.time()[["elapsed"]] - started
  writeLines(sprintf("%.17g %d", ifelse(counts > 0, sums / counts, 0), as.integer(counts)), args[6])
  cat(elapsed, "\n")
}
