# Reference fits of the spatial lag and spatial error models on a 60 x 60 rook grid, past the size
# where the fits take the sparse Cholesky path, written by R's spatialreg and spdep (Debian
# r-cran-spatialreg, r-cran-spdep):
#   cd tests/data/spatialreg && Rscript rook60.R > rook60.txt
# Cell i = 60 r + c (from 0) has its rook neighbours, row-standardised (style "W"). The regressors and
# the response follow from closed forms that the test computes the same way:
#   x1 = sin(0.37 i) + 0.5 cos(0.05 r),  x2 = cos(0.23 i) + c / 60,
#   e = 2 frac(43758.5453 sin(12.9898 i + 1)) - 1 (frac(v) = v - floor(v), a spread of -1 to 1),
#   y = sum_{k=0}^{79} (0.5 W)^k (1 + 0.8 x1 - 0.5 x2 + e),
# the lag process with rho 0.5, summed as a series (0.5^80 is far below a double's last digit).
# Lines as spatialreg.txt's: "case rook60 3600 3", then
#   lag.* lagsarlm(method = "eigen"): rho, rhose, beta, se, loglik, sigma2
#   err.* errorsarlm(method = "eigen"): lambda, lambdase, beta, se, loglik, sigma2
# The design columns and the response are left out: the test makes them as above.
suppressPackageStartupMessages({ library(spdep); library(spatialreg) })
line <- function(key, v) cat(key, sprintf("%.17g", v), "\n")
side <- 60; N <- side * side
i <- 0:(N - 1); r <- i %/% side; c <- i %% side
nb <- lapply(seq_len(N), function(k) {
  rr <- r[k]; cc <- c[k]
  n <- c(if (rr > 0) k - side, if (cc > 0) k - 1, if (cc < side - 1) k + 1, if (rr < side - 1) k + side)
  as.integer(sort(n))
})
nb <- structure(nb, class = "nb", region.id = as.character(seq_len(N)), sym = TRUE)
lw <- nb2listw(nb, style = "W")
x1 <- sin(0.37 * i) + 0.5 * cos(0.05 * r)
x2 <- cos(0.23 * i) + c / side
v <- 43758.5453 * sin(12.9898 * i + 1)
term <- 1 + 0.8 * x1 - 0.5 * x2 + 2 * (v - floor(v)) - 1
y <- term
for (power in 1:79) {
  term <- 0.5 * lag.listw(lw, term)
  y <- y + term
}
X <- cbind(1, x1, x2)
cat("case rook60", N, ncol(X), "\n")
lag <- lagsarlm(y ~ X - 1, listw = lw, method = "eigen", control = list(tol.opt = 1e-13))
line("lag.rho", lag$rho); line("lag.rhose", lag$rho.se); line("lag.beta", coef(lag)[-1]); line("lag.se", lag$rest.se)
line("lag.loglik", lag$LL); line("lag.sigma2", lag$s2)
err <- errorsarlm(y ~ X - 1, listw = lw, method = "eigen", control = list(tol.opt = 1e-13))
line("err.lambda", err$lambda); line("err.lambdase", err$lambda.se); line("err.beta", coef(err)[-1])
line("err.se", err$rest.se); line("err.loglik", err$LL); line("err.sigma2", err$s2)
