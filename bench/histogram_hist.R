# The peer of the histogram benchmark: R's hist() counting a 50-bin histogram of n standard normal
# values (plot = FALSE), as many times as it takes a second; prints n and the seconds of one count.
# Run: Rscript histogram_hist.R [n]
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 1000000L
set.seed(1)
x <- rnorm(n)
breaks <- seq(min(x), max(x), length.out = 51)
runs <- 0
seconds <- system.time(while (runs < 5) {
  hist(x, breaks = breaks, right = FALSE, include.lowest = TRUE, plot = FALSE)
  runs <- runs + 1
})[["elapsed"]]
cat(sprintf("n %d seconds %.6f\n", n, seconds / runs))
