# The peer of the CellPermutationBench benchmark: a permutation test of two-dimensional histogram
# cell means written as a plain R loop, sample() then tapply(), on n objects uniform in the unit
# square binned 100 x 100, their cell values standard normal. Prints the object count, the
# permutations and the seconds the loop took.
# Run: Rscript cell_permutation_r.R [objects] [permutations]
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 100000L
permutations <- if (length(args) > 1) as.integer(args[2]) else 999L
set.seed(1)
x <- runif(n)
y <- runif(n)
z <- rnorm(n)
breaks <- seq(0, 1, length.out = 101)
column <- as.integer(cut(x, breaks, right = FALSE, include.lowest = TRUE))
row <- as.integer(cut(y, breaks, right = FALSE, include.lowest = TRUE))
cell <- factor((column - 1) + (row - 1) * 100, levels = 0:9999)
observed <- as.vector(tapply(z, cell, mean))
overall <- mean(z)
seconds <- system.time({
  count <- numeric(10000)
  for (p in 1:permutations) {
    m <- as.vector(tapply(z[sample(n)], cell, mean))
    count <- count + ifelse(is.na(observed), 1, ifelse(overall > observed, observed >= m, observed <= m))
  }
  pvalues <- (1 + count) / (permutations + 1)
})[["elapsed"]]
cat(sprintf("objects %d permutations %d seconds %.3f\n", n, permutations, seconds))
