# The peer of the ClusterMethodsBench benchmark: Turnbull's and Besag and Newell's Monte Carlo runs
# as a hand-written R loop over the same points (x, y, cases, population in a CSV file), the
# neighbour orders from FNN::get.knnx and the Poisson counts from rpois. Prints
# "method <name> runs <n> seconds <s>" for the runs alone (reading and neighbour search not timed).
# Run: Rscript cluster_methods_r.R <points.csv> turnbull|besagnewell <R or k> <runs>
suppressMessages(library(FNN))
args <- commandArgs(trailingOnly = TRUE)
points <- read.csv(args[1])
method <- args[2]
size <- as.numeric(args[3])
runs <- as.integer(args[4])
n <- nrow(points)
xy <- cbind(points$x, points$y)
pop <- points$population
mean <- pop / sum(pop) * sum(points$cases)
depth <- min(n, 200)
nn <- get.knnx(xy, xy, k = depth)$nn.index
if (method == "turnbull") {
  # Each location's members and shares, nearest first, until the population reaches R.
  cumulative <- t(apply(nn, 1, function(o) cumsum(pop[o])))
  owner <- integer(0); member <- integer(0); share <- numeric(0)
  for (i in seq_len(n)) {
    last <- which(cumulative[i, ] >= size)[1]
    before <- if (last > 1) cumulative[i, last - 1] else 0
    owner <- c(owner, rep(i, last)); member <- c(member, nn[i, seq_len(last)])
    share <- c(share, rep(1, last - 1), (size - before) / pop[nn[i, last]])
  }
  observed <- as.vector(rowsum(points$cases[member] * share, owner))
  seconds <- system.time({
    reached <- numeric(n)
    for (r in seq_len(runs)) {
      counts <- rpois(n, mean)
      reached <- reached + (as.vector(rowsum(counts[member] * share, owner)) >= observed)
    }
  })[["elapsed"]]
} else {
  rate <- sum(points$cases) / sum(pop)
  cumpop <- t(apply(nn, 1, function(o) cumsum(pop[o])))
  count_clusters <- function(counts) {
    cases <- matrix(counts[nn], nrow = n)
    for (j in 2:depth) cases[, j] <- cases[, j - 1] + cases[, j]
    last <- pmin(rowSums(cases < size) + 1, depth)
    sum(1 - ppois(size - 1, cumpop[cbind(seq_len(n), last)] * rate) <= 0.05)
  }
  observed <- count_clusters(points$cases)
  seconds <- system.time({
    reached <- 0
    for (r in seq_len(runs)) reached <- reached + (count_clusters(rpois(n, mean)) >= observed)
  })[["elapsed"]]
}
cat(sprintf("method %s runs %d seconds %.3f\n", method, runs, seconds))
