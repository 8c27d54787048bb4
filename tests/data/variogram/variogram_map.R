# Reference cells for the variogram map tests, written next to this script:
#   Rscript variogram_map.R
# meuse (package sp), log(zinc): gstat::variogram(map = TRUE) with a cell width of 97.31 and a cutoff
# of five widths, which gives 11 x 11 cells centred on multiples of the width, lag (0, 0) in the
# middle. Rows are "case dx dy np gamma" with dx east and dy north in widths, np the pairs counted in
# the cell (each pair in its cell and in the point-symmetric one), gamma with 17 significant digits.
suppressPackageStartupMessages({ library(sp); library(gstat) })

data(meuse)
pts <- meuse
coordinates(pts) <- ~x + y
pts$lz <- log(meuse$zinc)
w <- 97.31
# No lag on a cell border, where the two programs might round apart.
lags <- c(outer(meuse$x, meuse$x, "-"), outer(meuse$y, meuse$y, "-")) / w
stopifnot(min(abs(lags - floor(lags) - 0.5)) > 1e-6)
m <- as.data.frame(variogram(lz ~ 1, pts, map = TRUE, width = w, cutoff = 5 * w)$map)
stopifnot(nrow(m) == 121)
f <- file("meuse_map.txt", open = "w")
writeLines("# case dx dy np gamma  (meuse log(zinc), width 97.31, cutoff 5 widths; see variogram_map.R)", f)
ok <- !is.na(m$var1)
writeLines(paste("gstat", round(m$dx / w)[ok], round(m$dy / w)[ok], m$np.var1[ok], sprintf("%.17g", m$var1[ok])), f)

close(f)
