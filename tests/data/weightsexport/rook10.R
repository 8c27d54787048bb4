# Rook neighbours of a 10 x 10 grid and their row-standardised weights, as spdep gives them.
# Cells are numbered row by row from 1 (cell2nb's order); one line per cell:
# cell, then neighbour:weight pairs in ascending neighbour order.
# Run: Rscript rook10.R > rook10.txt
suppressMessages(library(spdep))
nb <- cell2nb(10, 10, "rook")
lw <- nb2listw(nb, style = "W")
for (i in seq_along(nb)) {
  o <- order(nb[[i]])
  cat(i, paste(nb[[i]][o], format(lw$weights[[i]][o], digits = 15), sep = ":"), "\n")
}
