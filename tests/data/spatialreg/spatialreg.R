# Reference fits of the spatial regression method, written by R's spatialreg and spdep (Debian
# r-cran-spatialreg, r-cran-spdep, r-cran-sf, r-cran-lmtest, r-cran-tseries):
#   cd tests/data/spatialreg && Rscript spatialreg.R > spatialreg.txt
# Cases: columbus CRIME ~ INC + HOVAL and NY8_utm18 Z ~ PEXPOSURE + PCTAGE65P + PCTOWNHOME, each with
# queen contiguity (poly2nb) as a row-standardised ("W") and a binary ("B") weight matrix. The
# weights are rounded to single precision, as a weight set stores them, before R uses them, and
# written as <case>.gwt (objects numbered from 1) with every digit of that rounded value, so both
# sides fit with the same W.
# Lines: "case <name> <N> <k>", then "<key> values..." for that case:
#   x<j> the design column j (intercept first), y the response;
#   ols.* lm: beta, se, loglik, sigma2ml, r2, adjr2, F, Fp, fitted, sefit; kappa of the unit-scaled X
#   ols0.* lm without the intercept: beta, F and its p value on k and N - k degrees of freedom, and
#          R-squared taken about the means (the fitted values' spread over the response's)
#   lm.* spdep lm.LMtests (LMerr, LMlag, RLMerr, RLMlag, SARMA): statistic, p value
#   moran: I, z, p from lm.morantest (the two row-standardised cases' lines come from a later run of
#          this script; its other figures moved in their last digits with the R build and were kept)
#   bp, kb, white: lmtest::bptest on the squares of X (studentize FALSE, TRUE) and on squares and
#          cross-products (studentize TRUE): statistic, df, p; jb: tseries::jarque.bera.test
#   lag.* lagsarlm(method = "eigen"): rho, rhose, beta, se, loglik, sigma2, lr, lrp, aic (R's),
#          lmerr, lmerrp (summary's LM test for residual autocorrelation), mean = solve(I - rho W, X b),
#          fitted (rho W y + X b), residuals, sefit by hand sqrt(s2 r' (X'X)^-1 r), r the row of
#          (I - rho W)^-1 X
#   err.* errorsarlm(method = "eigen"): lambda, lambdase, beta, se, loglik, sigma2, lr, lrp, aic,
#          u = y - X b, lesage = X b + lambda W u, sefit by hand sqrt(s2 x' (X' B' B X)^-1 x)
suppressPackageStartupMessages({ library(sf); library(spdep); library(spatialreg); library(lmtest); library(tseries) })
f32 <- function(x) readBin(writeBin(as.double(x), raw(), size = 4), "double", size = 4, n = length(x))
line <- function(key, v) cat(key, sprintf("%.17g", v), "\n")
emit <- function(name, shp, formula) {
  d <- st_read(shp, quiet = TRUE)
  nb <- poly2nb(d, queen = TRUE)
  X <- model.matrix(formula, as.data.frame(d)); y <- model.response(model.frame(formula, as.data.frame(d)))
  N <- nrow(X); k <- ncol(X)
  for (style in c("W", "B")) {
    case <- paste0(name, "_", style)
    W <- f32(nb2mat(nb, style = style))
    W <- matrix(W, N, N)
    lw <- mat2listw(W, style = "M")
    con <- file(paste0(case, ".gwt"), "w")
    writeLines(paste("0", N, name, "id"), con)
    for (i in 1:N) for (j in which(W[i, ] != 0)) writeLines(sprintf("%d %d %.17g", i, j, W[i, j]), con)
    close(con)
    cat("case", case, N, k, "\n")
    for (j in 1:k) line(paste0("x", j - 1), X[, j])
    line("y", y)
    fit <- lm(y ~ X - 1); s <- summary(fit); e <- residuals(fit)
    line("ols.beta", coef(fit)); line("ols.se", s$coefficients[, 2])
    line("ols.loglik", as.numeric(logLik(fit))); line("ols.sigma2ml", sum(e^2) / N)
    f0 <- lm(y ~ X[, -1])
    s0 <- summary(f0)
    line("ols.r2", s0$r.squared); line("ols.adjr2", s0$adj.r.squared); line("ols.F", s0$fstatistic[1])
    line("ols.Fp", pf(s0$fstatistic[1], s0$fstatistic[2], s0$fstatistic[3], lower.tail = FALSE))
    line("ols.fitted", fitted(fit)); line("ols.sefit", predict(fit, se.fit = TRUE)$se.fit)
    line("ols.kappa", kappa(sweep(X, 2, sqrt(colSums(X^2)), "/"), exact = TRUE))
    z0 <- lm(y ~ X[, -1] - 1); s00 <- summary(z0)
    line("ols0.beta", coef(z0)); line("ols0.F", s00$fstatistic[1])
    line("ols0.Fp", pf(s00$fstatistic[1], s00$fstatistic[2], s00$fstatistic[3], lower.tail = FALSE))
    line("ols0.r2", sum((fitted(z0) - mean(fitted(z0)))^2) / sum((y - mean(y))^2))
    lmt <- lm.LMtests(f0, lw, test = c("LMerr", "LMlag", "RLMerr", "RLMlag", "SARMA"))
    for (t in names(lmt)) line(paste0("lm.", t), c(lmt[[t]]$statistic, lmt[[t]]$p.value))
    mt <- lm.morantest(f0, lw, alternative = "two.sided")
    line("moran", c(mt$estimate[1], mt$statistic, mt$p.value))
    sq <- X[, -1, drop = FALSE]^2
    bp <- bptest(f0, varformula = ~ sq, studentize = FALSE); line("bp", c(bp$statistic, bp$parameter, bp$p.value))
    kb <- bptest(f0, varformula = ~ sq, studentize = TRUE); line("kb", c(kb$statistic, kb$parameter, kb$p.value))
    xs <- X[, -1, drop = FALSE]; cross <- NULL
    for (a in 1:ncol(xs)) for (b in a:ncol(xs)) cross <- cbind(cross, xs[, a] * xs[, b])
    wt <- bptest(f0, varformula = ~ xs + cross, studentize = TRUE); line("white", c(wt$statistic, wt$parameter, wt$p.value))
    jb <- jarque.bera.test(e); line("jb", c(jb$statistic, jb$p.value))

    lag <- lagsarlm(y ~ X - 1, listw = lw, method = "eigen", control = list(tol.opt = 1e-13))
    sl <- summary(lag)
    rho <- lag$rho; b <- coef(lag)[-1]
    line("lag.rho", rho); line("lag.rhose", lag$rho.se); line("lag.beta", b); line("lag.se", lag$rest.se)
    line("lag.loglik", lag$LL); line("lag.sigma2", lag$s2)
    line("lag.lr", c(sl$LR1$statistic, sl$LR1$p.value)); line("lag.aic", AIC(lag))
    line("lag.lmerr", c(sl$LMtest, pchisq(sl$LMtest, 1, lower.tail = FALSE)))
    Ainv <- solve(diag(N) - rho * W)
    line("lag.mean", Ainv %*% X %*% b); line("lag.fitted", fitted(lag)); line("lag.residuals", residuals(lag))
    R <- Ainv %*% X; XtXi <- solve(crossprod(X))
    line("lag.sefit", sqrt(lag$s2 * rowSums((R %*% XtXi) * R)))

    err <- errorsarlm(y ~ X - 1, listw = lw, method = "eigen", control = list(tol.opt = 1e-13))
    se <- summary(err)
    lam <- err$lambda; b <- coef(err)[-1]
    line("err.lambda", lam); line("err.lambdase", err$lambda.se); line("err.beta", b); line("err.se", err$rest.se)
    line("err.loglik", err$LL); line("err.sigma2", err$s2)
    line("err.lr", c(se$LR1$statistic, se$LR1$p.value)); line("err.aic", AIC(err))
    u <- y - X %*% b
    line("err.u", u); line("err.lesage", X %*% b + lam * W %*% u)
    BX <- X - lam * W %*% X; Ci <- solve(crossprod(BX))
    line("err.sefit", sqrt(err$s2 * rowSums((X %*% Ci) * X)))
  }
}
emit("columbus", "../spdata/columbus.shp", CRIME ~ INC + HOVAL)
emit("ny8", "../spdata/NY8_utm18.shp", Z ~ PEXPOSURE + PCTAGE65P + PCTOWNHOME)
