# Rook neighbours of a 3 x 3 grid of cells with row-standardised weights, as spdep gives them.
# Writes rook3x3.txt: one line per neighbour, "object neighbour weight", objects numbered from 1
# row by row (cell "a:b" of cell2nb is object (b - 1) * 3 + a; the grid is symmetric, so the
# order of a and b does not change the neighbours or the weights).
# Run: Rscript rook3x3.R > rook3x3.txt
suppressMessages(library(spdep))
nb <- cell2nb(3, 3, type = "rook")
lw <- nb2listw(nb, style = "W")
object <- function(id) {
    parts <- as.integer(strsplit(id, ":")[[1]])
    (parts[2] - 1) * 3 + parts[1]
}
ids <- attr(nb, "region.id")
for (i in seq_along(nb)) {
    for (k in seq_along(nb[[i]])) {
        cat(object(ids[i]), object(ids[nb[[i]][k]]), format(lw$weights[[i]][k], digits = 15), "\n")
    }
}
