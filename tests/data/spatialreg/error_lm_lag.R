# The error model's Lagrange multiplier test for a remaining spatial lag, worked with dense matrices
# straight from its formula at errorsarlm's (method "eigen") estimates, on the cases of
# spatialreg.txt with the weights of their GWT files:
#   cd tests/data/spatialreg && Rscript error_lm_lag.R
# B = I - lambda W, Omega = B'B, e = B u, Q = I - X (X'Omega X)^-1 X'Omega, s2 = e'e / N;
# Y00 = tr(W'W Omega^-1) / 2 - L''(lambda) / 2, Y01 = -tr((2 lambda W'W - W - W') Omega^-1) / (4 s2),
# Y11 = N / (4 s2^2); s = tr((W B^-1)'(B W B^-1)) + tr(W W B^-1);
# D = tr(W W) + tr((B W B^-1)'(B W B^-1)) + (W X b)'Omega Q (W X b) / s2 - s^2 / (2 (Y00 - Y01^2 / Y11));
# LM = (e'B W y)^2 / (s2^2 D). Prints "<case> <LM> <p value>".
suppressPackageStartupMessages({ library(spdep); library(spatialreg) })
lines <- strsplit(readLines("spatialreg.txt"), " +")
cases <- list()
for (f in lines) {
  if (f[1] == "case") { name <- f[2]; cases[[name]] <- list() }
  else cases[[name]][[f[1]]] <- as.numeric(f[-1])
}
tr <- function(A) sum(diag(A))
for (name in names(cases)) {
  c <- cases[[name]]
  X <- do.call(cbind, c[grep("^x[0-9]+$", names(c))]); y <- c$y; N <- length(y)
  g <- read.table(paste0(name, ".gwt"), skip = 1)
  W <- matrix(0, N, N); W[cbind(g[, 1], g[, 2])] <- g[, 3]
  err <- errorsarlm(y ~ X - 1, listw = mat2listw(W, style = "M"), method = "eigen",
                    control = list(tol.opt = 1e-13))
  lam <- err$lambda; b <- coef(err)[-1]
  I <- diag(N); B <- I - lam * W; Bi <- solve(B); Om <- crossprod(B); Omi <- solve(Om)
  u <- y - X %*% b; e <- B %*% u; s2 <- sum(e^2) / N
  l <- eigen(W, only.values = TRUE)$values
  L2 <- Re(-sum(l^2 / (1 - lam * l)^2))
  Y00 <- tr(crossprod(W) %*% Omi) / 2 - L2 / 2
  Y01 <- -tr((2 * lam * crossprod(W) - W - t(W)) %*% Omi) / (4 * s2)
  Y11 <- N / (4 * s2^2)
  BWB <- B %*% W %*% Bi
  s <- tr(t(W %*% Bi) %*% BWB) + tr(W %*% W %*% Bi)
  Q <- I - X %*% solve(t(X) %*% Om %*% X) %*% t(X) %*% Om
  v <- W %*% X %*% b
  D <- tr(W %*% W) + tr(crossprod(BWB)) + as.numeric(t(v) %*% Om %*% Q %*% v) / s2 - s^2 / (2 * (Y00 - Y01^2 / Y11))
  LM <- as.numeric(t(e) %*% B %*% W %*% y)^2 / (s2^2 * D)
  cat(name, sprintf("%.17g", LM), sprintf("%.17g", pchisq(LM, 1, lower.tail = FALSE)), "\n")
}
