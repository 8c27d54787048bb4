# Logistic fits whose fitted probabilities come within 1e-8 of 0 or 1, and sets that a direction of
# the estimates separates, from stats' glm.
# Run from the repository root: Rscript tests/data/regression/logistic-extremes.R > tests/data/regression/logistic-extremes.txt
# The case layout is that of fits.R. Fitted cases carry glm's figures at a tolerance far below its
# default (epsilon 1e-15), so that they are the maximum-likelihood estimates to the last digits, and
# "extreme" the fitted probability nearest 0 or 1. Separated cases carry "separated" and a direction
# b of the estimates with X b >= 0 wherever y is 1 and X b <= 0 wherever y is 0 (rows of positive
# weight), checked here, and "growth", the length of glm's estimates after 25 and after 50
# iterations, which keeps growing: there is no finite maximum.
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
line <- function(key, x) cat(key, " ", num(x), "\n", sep = "")
design <- function(name, X, y, w) {
  cat("case ", name, " Logistic 0\n", sep = "")
  for (j in seq_len(ncol(X))) cat("col ", colnames(X)[j], " ", num(X[, j]), "\n", sep = "")
  line("y", y)
  line("w", w)
}
fit <- function(X, y, w, maxit = 100)
  suppressWarnings(glm.fit(X, y, w, family = binomial(), control = glm.control(epsilon = 1e-15, maxit = maxit)))
fitted_case <- function(name, X, y, w = rep(1, length(y))) {
  f <- fit(X, y, w)
  stopifnot(f$converged)
  design(name, X, y, w)
  line("beta", f$coefficients)
  # The inverse information at the estimates: glm's QR holds the weights of the step before.
  p <- f$fitted.values
  line("vcov", t(solve(crossprod(X, w * p * (1 - p) * X))))
  line("fitted", f$fitted.values)
  line("deviance", f$deviance)
  line("df", f$df.residual)
  line("extreme", p[which.min(pmin(p, 1 - p))])
  line("glmiter", f$iter)
}
separated_case <- function(name, X, y, w, b) {
  eta <- drop(X %*% b)
  stopifnot(all(eta[y == 1 & w > 0] >= 0), all(eta[y == 0 & w > 0] <= 0), any(eta[w > 0] != 0))
  design(name, X, y, w)
  line("separated", b)
  line("growth", c(sqrt(sum(fit(X, y, w, 25)$coefficients^2)), sqrt(sum(fit(X, y, w, 50)$coefficients^2))))
}
cat("# R ", R.version$major, ".", R.version$minor, "\n", sep = "")

# Eleven doses, the last far out: its fitted probability is 1 - 2.1e-9.
x <- c(1:10, 35)
fitted_case("eleven_points", cbind("(Intercept)" = 1, x = x), c(0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1))

# Two covariates, the last observation's dose far out: 1 - 1.1e-10.
x1 <- c(0.2, 0.9, 1.4, 2.1, 2.8, 3.3, 3.9, 4.6, 5.2, 5.8, 6.5, 7.1, 38)
x2 <- c(1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0)
fitted_case("near_one", cbind("(Intercept)" = 1, x1 = x1, x2 = x2), c(0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1))

# Prior weights, and the last observation far out on the other side: 9.8e-11.
u <- c(-3.1, -2.4, -1.8, -1.1, -0.6, 0.0, 0.4, 1.0, 1.7, 2.3, 2.9, -46.8)
fitted_case("near_zero_weighted", cbind("(Intercept)" = 1, u = u), c(0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0),
            c(0.5, 1.5, 1, 2, 0.75, 1.25, 1, 0.5, 2, 1, 1.5, 0.8))

# y = 1 exactly where x1 + x2 > 5: complete separation along b = (-5, 1, 1).
s1 <- c(1, 2, 1, 3, 2, 4, 5, 3, 4, 6)
s2 <- c(1, 1, 3, 1, 2, 2, 1, 4, 3, 2)
ys <- as.numeric(s1 + s2 > 5)
Xs <- cbind("(Intercept)" = 1, x1 = s1, x2 = s2)
separated_case("complete", Xs, ys, rep(1, 10), c(-5, 1, 1))
# Two more on the line x1 + x2 = 5, one of each response: quasi-complete separation, the same b.
separated_case("quasi_complete", rbind(Xs, c(1, 2, 3), c(1, 3, 2)), c(ys, 1, 0), rep(1, 12), c(-5, 1, 1))
# One observation on the wrong side of the line: of weight 0 it changes nothing, still separated;
# of weight 0.5 it overlaps the two groups and the estimates are finite.
Xo <- rbind(Xs, c(1, 1, 1))
separated_case("separated_but_weight_zero", Xo, c(ys, 1), c(rep(1, 10), 0), c(-5, 1, 1))
fitted_case("overlap_by_weight_half", Xo, c(ys, 1), c(rep(1, 10), 0.5))
# One covariate, y = 0 up to x = 5 and 1 from there, one of each at x = 5: quasi-complete
# separation along b = (-5, 1).
separated_case("quasi_complete_one_covariate", cbind("(Intercept)" = 1, x = c(1:5, 5:9)),
               c(0, 0, 0, 0, 0, 1, 1, 1, 1, 1), rep(1, 10), c(-5, 1))
