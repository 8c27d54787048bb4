# Neighbour sets and row-standardised weights computed with R's spdep (Debian r-cran-spdep):
#   Rscript weights.R > weights.txt
# Output lines (object numbers 0-based, neighbours in ascending order):
#   point i x y                        the 30 points (coordinates rounded to 3 decimals first)
#   knn4 i: j ...                      knearneigh(k = 4)
#   d25 i: j ...                       dnearneigh(0, 25)
#   knn4W i: w ...                     nb2listw(knn4, style = "W") weights, in neighbour order
#   grid<queen|rook><lag> i: j ...     poly2nb on a 5 x 4 grid of unit squares, nblag orders 1-3
#   irr<queen|rook> i: j ...           poly2nb on the irregular contiguity fixture
suppressPackageStartupMessages({ library(sf); library(spdep) })
options(digits = 17)
set.seed(42)
x <- round(runif(30) * 100, 3)
y <- round(runif(30) * 100, 3)
xy <- cbind(x, y)
for (i in 1:30) cat("point", i - 1, sprintf("%.3f", x[i]), sprintf("%.3f", y[i]), "\n")

# No ties at the 4th neighbour, so knearneigh's choice is the only one.
d <- as.matrix(dist(xy))
for (i in 1:30) { s <- sort(d[i, -i]); stopifnot(s[4] != s[5]) }

emit <- function(tag, nb) for (i in seq_along(nb)) {
  j <- nb[[i]]; j <- if (length(j) == 1 && j == 0) integer(0) else sort(j)
  cat(tag, " ", i - 1, ":", sep = ""); if (length(j)) cat("", j - 1); cat("\n")
}
knn4 <- knn2nb(knearneigh(xy, k = 4))
emit("knn4", knn4)
emit("d25", dnearneigh(xy, 0, 25))
w <- nb2listw(knn4, style = "W")
for (i in 1:30) {
  o <- order(w$neighbours[[i]])
  cat("knn4W ", i - 1, ":", sep = ""); cat("", sprintf("%.17g", w$weights[[i]][o])); cat("\n")
}

# 5 columns x 4 rows of unit squares; cell c + 5 r spans [c, c+1] x [r, r+1].
cells <- list()
for (r in 0:3) for (c in 0:4)
  cells[[length(cells) + 1]] <- st_polygon(list(rbind(c(c, r), c(c + 1, r), c(c + 1, r + 1), c(c, r + 1), c(c, r))))
grid <- st_sfc(cells)
for (queen in c(TRUE, FALSE)) {
  lags <- nblag(poly2nb(grid, queen = queen), maxlag = 3)
  for (lag in 1:3) emit(paste0("grid", if (queen) "queen" else "rook", lag), lags[[lag]])
}

irregular <- st_as_sfc(c(
  "POLYGON((0 0,6 0,6 2,3 3,0 2,0 0))",
  "POLYGON((0 2,3 3,2 5,0 4,0 2))",
  "POLYGON((3 3,6 2,7 4,2 5,3 3))",
  "POLYGON((6 0,9 0,9 1,6 1,6 0))",
  "POLYGON((9 1,10 3,8 3,9 1))",
  "POLYGON((7 4,8 6,6 6,7 4))",
  "POLYGON((12 12,13 12,13 13,12 12))"))
emit("irrqueen", poly2nb(irregular, queen = TRUE))
emit("irrrook", poly2nb(irregular, queen = FALSE))
