# Moran's I of least-squares residuals and the Lagrange multiplier tests on two small weight sets
# of this file's own making, as spdep's lm.morantest and lm.LMtests give them (Debian r-cran-spdep):
#   cd tests/data/spatialreg && Rscript moments.R > moments.txt
# 13 points drawn with set.seed(105); y ~ 1 + x1 + x2 drawn beside them. Weight sets:
#   moments_knn: the 3 nearest neighbours of odd-numbered points, the 2 nearest of even-numbered
#                ones, row-standardised (asymmetric in links and weights), rounded to single
#                precision as a weight set stores them;
#   moments_sym: those links made mutual, binary (symmetric, exact in single precision).
# Each is written as <case>.gwt (objects numbered from 1) with every digit of the rounded weight.
# Lines: "case <name> <N> <k>", x<j> the design columns (intercept first), y, then
#   moran: I, E(I), Var(I), z, p (two-sided) from lm.morantest;
#   lm.* (LMerr, LMlag, RLMerr, RLMlag, SARMA): statistic, p from lm.LMtests;
#   lm.double.RLMlag: RLMlag with the weights not rounded, for comparison (not a test figure).
suppressPackageStartupMessages(library(spdep))
f32 <- function(x) readBin(writeBin(as.double(x), raw(), size = 4), "double", size = 4, n = length(x))
line <- function(key, v) cat(key, sprintf("%.17g", v), "\n")
set.seed(105)
N <- 13
xy <- cbind(runif(N), runif(N))
x1 <- round(runif(N, 0, 10), 3); x2 <- round(rnorm(N, 5, 2), 3)
y <- round(2 + 0.5 * x1 - 0.8 * x2 + 6 * xy[, 1] + rnorm(N), 3)
X <- cbind(1, x1, x2)
knn <- knn2nb(knearneigh(xy, k = 3))
nearest <- knn2nb(knearneigh(xy, k = 2))
for (i in seq(2, N, by = 2)) knn[[i]] <- nearest[[i]]
sets <- list(moments_knn = nb2mat(knn, style = "W"), moments_sym = nb2mat(make.sym.nb(knn), style = "B"))
fit <- lm(y ~ x1 + x2)
for (case in names(sets)) {
  exact <- sets[[case]]
  W <- matrix(f32(exact), N, N)
  lw <- mat2listw(W, style = "M")
  con <- file(paste0(case, ".gwt"), "w")
  writeLines(paste("0", N, case, "id"), con)
  for (i in 1:N) for (j in which(W[i, ] != 0)) writeLines(sprintf("%d %d %.17g", i, j, W[i, j]), con)
  close(con)
  cat("case", case, N, ncol(X), "\n")
  for (j in 1:ncol(X)) line(paste0("x", j - 1), X[, j])
  line("y", y)
  mt <- lm.morantest(fit, lw, alternative = "two.sided")
  line("moran", c(mt$estimate, mt$statistic, mt$p.value))
  lmt <- suppressWarnings(lm.LMtests(fit, lw, test = c("LMerr", "LMlag", "RLMerr", "RLMlag", "SARMA")))
  for (t in names(lmt)) line(paste0("lm.", t), c(lmt[[t]]$statistic, lmt[[t]]$p.value))
  rd <- suppressWarnings(lm.LMtests(fit, mat2listw(exact, style = "M"), test = "RLMlag"))
  line("lm.double.RLMlag", rd$RLMlag$statistic)
}
