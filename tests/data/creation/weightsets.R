# Weight sets of columbus (polygons) and baltim (points) from ../spdata, as R's spdep makes them:
#   Rscript weightsets.R > weightsets.txt
# Lines (object numbers 0-based in the files' record order, neighbours ascending):
#   <tag> i: j ... | w ...     neighbours, then their weights in the same order
# Tags: columbusQueen2 / columbusRook2: poly2nb(queen = TRUE / FALSE) with the orders 1 and 2 of
# nblag together, binary weights (nb2listw style "B"); baltimKnn4: knn2nb(knearneigh(k = 4)) with
# row-standardised weights (style "W"), and "baltimKnn4Tie i" for the objects whose 4th and 5th
# nearest are equally far, where knearneigh's choice is one of several; baltimD15: dnearneigh(0,
# 15.25) with binary weights (no two points are 15.25 apart, so the bound decides nothing).
suppressPackageStartupMessages({ library(sf); library(spdep) })
columbus <- st_read("../spdata/columbus.shp", quiet = TRUE)
baltim <- st_read("../spdata/baltim.shp", quiet = TRUE)
emit <- function(tag, nb, style) {
  w <- nb2listw(nb, style = style, zero.policy = TRUE)
  for (i in seq_along(nb)) {
    j <- nb[[i]]
    if (length(j) == 1 && j == 0) j <- integer(0)
    o <- order(j)
    cat(tag, " ", i - 1, ":", sep = "")
    if (length(j)) cat("", j[o] - 1)
    cat(" |")
    if (length(j)) cat("", sprintf("%.17g", w$weights[[i]][o]))
    cat("\n")
  }
}
rings <- function(queen) {
  lags <- nblag(poly2nb(columbus, queen = queen), maxlag = 2)
  nblag_cumul(lags)
}
emit("columbusQueen2", rings(TRUE), "B")
emit("columbusRook2", rings(FALSE), "B")
xy <- st_coordinates(baltim)
emit("baltimKnn4", knn2nb(knearneigh(xy, k = 4)), "W")
d <- as.matrix(dist(xy))
for (i in seq_len(nrow(d))) { s <- sort(d[i, -i]); if (abs(s[4] - s[5]) < 1e-9) cat("baltimKnn4Tie", i - 1, "\n") }
stopifnot(all(abs(d - 15.25) > 1e-6))
emit("baltimD15", dnearneigh(xy, 0, 15.25), "B")
