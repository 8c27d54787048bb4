# Reference figures for the transform tests (tests/methods/transforms/localstats/TransformsTest.cpp).
# Run with: Rscript transforms-figures.R > transforms-figures.txt
options(digits = 15)
ns <- function(x) qnorm((rank(x, ties.method = "first") - 0.5) / length(x))
wns <- function(x, w) { o <- order(x); w <- w / sum(w); p <- numeric(length(x)); p[o] <- cumsum(w[o]) - w[o] / 2; qnorm(p) }
cat("normal scores of 3 1 2:", ns(c(3, 1, 2)), "\n")
cat("normal scores of 5 5:", ns(c(5, 5)), "\n")
cat("normal scores of 4 8 15 16 23 42 7:", ns(c(4, 8, 15, 16, 23, 42, 7)), "\n")
cat("weighted positions of 10 20 with weights 1 3:", pnorm(wns(c(10, 20), c(1, 3))), "\n")
cat("weighted normal scores of 2 9 4 7, weights 1 2 3 4:", wns(c(2, 9, 4, 7), c(1, 2, 3, 4)), "\n")
pop <- function(x) sqrt(mean((x - mean(x))^2))
x <- c(2, 4, 4, 4, 5, 5, 7, 9)
cat("population z of 2 4 4 4 5 5 7 9:", (x - mean(x)) / pop(x), "\n")
cat("scale() of the same, times sqrt(n/(n-1)):", as.vector(scale(x)) * sqrt(8 / 7), "\n")
# Time-weighted: slice [0,10) holds 1 3, slice [10,11) holds 5 9, the instant [12,12] (length 0) holds 100 100.
v <- c(1, 3, 5, 9); d <- c(10, 10, 1, 1)
m <- weighted.mean(v, d); s <- sqrt(sum(d * (v - m)^2) / sum(d))
cat("time-weighted mean and sd:", m, s, "\n")
cat("time-weighted z of 1 3 5 9 100:", (c(1, 3, 5, 9, 100) - m) / s, "\n")
cat("tie-broken positions 3/8 and 5/8:", qnorm(c(3 / 8, 5 / 8)), "\n")
# Back transform, reference 10 20 30 40: positions (rank - 0.5) / n.
ref <- c(10, 20, 30, 40); pos <- (seq_along(ref) - 0.5) / length(ref)
s <- c(0, qnorm(0.375), 0.5, -0.2, 1.1)
cat("back-transformed interior scores 0, qnorm(0.375), 0.5, -0.2, 1.1:", approx(pos, sort(ref), xout = pnorm(s))$y, "\n")
cat("lower power tail omega 1, min 0, p 0.0625:", 0 + (0.0625 / 0.125)^(1 / 1) * (10 - 0), "\n")
cat("upper hyperbolic tail omega 2, p 0.9375:", 40 * ((1 - 0.875) / (1 - 0.9375))^(1 / 2), "\n")
cat("upper power tail omega 0.5, max 60, p 0.9375:", 40 + ((0.9375 - 0.875) / (1 - 0.875))^(1 / 0.5) * (60 - 40), "\n")
