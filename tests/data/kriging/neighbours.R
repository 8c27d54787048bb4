# The 16 nearest meuse samples of every meuse.grid cell, from FNN::get.knnx, written for
# tests/methods/varigon/kriging. Run from this folder: Rscript neighbours.R
# Cells whose 16th and 17th nearest samples lie at the same distance (within 1e-9) have no unique
# set of 16 and are listed in knn16_ties.csv instead.
suppressPackageStartupMessages({ library(sp); library(FNN) })
data(meuse)
data(meuse.grid)
write.csv(meuse[, c("x", "y")], "meuse.csv", row.names = FALSE, quote = FALSE)
write.csv(meuse.grid[, c("x", "y")], "meuse_grid.csv", row.names = FALSE, quote = FALSE)
nn <- get.knnx(as.matrix(meuse[, c("x", "y")]), as.matrix(meuse.grid[, c("x", "y")]), k = 17)
tie <- abs(nn$nn.dist[, 17] - nn$nn.dist[, 16]) <= 1e-9
cat(sum(tie), "of", nrow(meuse.grid), "cells tie at the 16th neighbour\n")
ids <- nn$nn.index[!tie, 1:16] - 1  # 0-based sample indices, nearest first
out <- data.frame(cell = which(!tie) - 1, ids)
write.table(out, "knn16.csv", sep = ",", row.names = FALSE, col.names = FALSE)
write.table(data.frame(cell = which(tie) - 1), "knn16_ties.csv", sep = ",", row.names = FALSE, col.names = FALSE)
