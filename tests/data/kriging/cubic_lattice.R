# Ordinary kriging with a cubic model whose range lies a hair beyond the sampling step, written
# for tests/methods/varigon/runs. Run from this folder: Rscript cubic_lattice.R > cubic_lattice.Rout
#
# 16 samples on the integer lattice 0..3 x 0..3, z = sin(x) + 0.3 y rounded to thousandths. Model:
# nugget 0.2 and a cubic structure of contribution 1 and range 1.00001, so samples one step apart
# are correlated by a covariance of about 1e-20. Destinations: x in 0.5, 1.5, 2.5 and y from 0 to 3
# by 0.5 (21 nodes, none on a sample), each kriged with all 16 samples. gstat has no cubic model:
# the ordinary kriging system is solved here with base R. The cubic covariance is taken in its
# factored form c (1 - r)^4 (0.75 r^3 + 3 r^2 + 4 r + 1), r = h / range, which equals
# c (1 - 7 r^2 + 8.75 r^3 - 3.5 r^5 + 0.75 r^7) and keeps its figures near the range.
nugget <- 0.2; contribution <- 1; range <- 1.00001
covariance <- function(h) {
  r <- h / range
  ifelse(h == 0, nugget + contribution,
         ifelse(h >= range, 0, contribution * (1 - r)^4 * (0.75 * r^3 + 3 * r^2 + 4 * r + 1)))
}
samples <- expand.grid(x = 0:3, y = 0:3)
samples$z <- round(sin(samples$x) + 0.3 * samples$y, 3)
nodes <- expand.grid(y = seq(0, 3, by = 0.5), x = c(0.5, 1.5, 2.5))[, c("x", "y")]
n <- nrow(samples)
h <- as.matrix(dist(samples[, c("x", "y")]))
A <- rbind(cbind(covariance(h), 1), c(rep(1, n), 0))
pred <- numeric(nrow(nodes)); var <- numeric(nrow(nodes))
for (i in seq_len(nrow(nodes))) {
  d <- sqrt((samples$x - nodes$x[i])^2 + (samples$y - nodes$y[i])^2)
  b <- c(covariance(d), 1)
  w <- solve(A, b)
  pred[i] <- sum(w[1:n] * samples$z)
  var[i] <- nugget + contribution - sum(w * b)
}
cat("covariance one step apart:", covariance(1), "\n")
cat("the same, as 1 less the expanded polynomial:",
    contribution * (1 - (7 * (1 / range)^2 - 8.75 * (1 / range)^3 + 3.5 * (1 / range)^5 - 0.75 * (1 / range)^7)), "\n")
write.csv(samples, "cubic_lattice_samples.csv", row.names = FALSE, quote = FALSE)
write.csv(data.frame(x = nodes$x, y = nodes$y, pred = sprintf("%.17g", pred), var = sprintf("%.17g", var)),
          "cubic_lattice_nodes.csv", row.names = FALSE, quote = FALSE)
print(samples)
print(data.frame(nodes, pred = pred, var = var), digits = 17)
