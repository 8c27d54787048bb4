# Reference fits for the regression core, from R's stats, MASS and car on public data.
# Run from the repository root: Rscript tests/data/regression/fits.R > tests/data/regression/fits.txt
# Each case starts with "case <name> <type> <zero intercept 0/1>"; then lines "<key> <values...>":
#   col <name> <n values>     one design column as model.matrix gives it (intercept first)
#   y / w <n values>          response and prior weights
#   term <name> <columns>     the design columns of one term, counted from 0
#   beta, vcov (row by row), and the figures named by their key.
suppressMessages({ library(foreign); library(MASS); library(car) })
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
line <- function(key, x) cat(key, " ", num(x), "\n", sep = "")
design <- function(X, y, w, terms) {
  for (j in seq_len(ncol(X))) cat("col ", gsub(" ", "_", colnames(X)[j]), " ", num(X[, j]), "\n", sep = "")
  line("y", y)
  line("w", w)
  for (t in names(terms)) cat("term ", t, " ", paste(terms[[t]], collapse = " "), "\n", sep = "")
}
# The columns of each term of a model matrix, counted from 0.
termColumns <- function(X) {
  assign <- attr(X, "assign")
  labels <- attr(terms(attr(X, "terms.formula")), "term.labels")
  out <- list()
  for (t in unique(assign[assign > 0])) out[[labels[t]]] <- which(assign == t) - 1
  out
}

columbus <- read.dbf("tests/data/spdata/columbus.dbf")

linear <- function(name, formula, data, w = rep(1, nrow(data)), zero = FALSE) {
  fit <- do.call(lm, list(formula, data = data, weights = w))
  X <- model.matrix(fit)
  attr(X, "terms.formula") <- formula
  s <- summary(fit)
  cat("case ", name, " Linear ", as.integer(zero), "\n", sep = "")
  design(X, model.response(model.frame(fit)), w, termColumns(X))
  line("beta", coef(fit))
  line("vcov", t(vcov(fit)))
  line("rss", sum(w * residuals(fit)^2))
  line("df", fit$df.residual)
  line("fitted", fitted(fit))
  line("sefit", predict(fit, se.fit = TRUE)$se.fit)
  if (!zero) line("r2", s$r.squared)
  if (!zero) line("adjr2", s$adj.r.squared)
  line("F", s$fstatistic[1])
  line("Fp", pf(s$fstatistic[1], s$fstatistic[2], s$fstatistic[3], lower.tail = FALSE))
  line("tp", s$coefficients[, 4])
  line("extractAIC", extractAIC(fit)[2])
  line("sic", extractAIC(fit, k = log(nrow(X)))[2])
  fit
}

cat("# R ", R.version$major, ".", R.version$minor, "\n", sep = "")
invisible(linear("columbus_lm", CRIME ~ INC + HOVAL, columbus))
invisible(linear("columbus_lm_zero", CRIME ~ 0 + INC + HOVAL, columbus, zero = TRUE))
invisible(linear("columbus_wlm", CRIME ~ INC + HOVAL, columbus, w = columbus$AREA))
# The weighted correlations of the dependent and numeric independent variables (cov.wt, weights summing to 1).
w <- columbus$AREA
line("correlation", t(cov.wt(cbind(columbus$CRIME, columbus$INC, columbus$HOVAL), wt = w / sum(w), cor = TRUE)$cor))

# Type III sums of squares by hand: each term's columns dropped from the sum-to-zero coded fit.
options(contrasts = c("contr.sum", "contr.poly"))
wb <- linear("warpbreaks_lm_sum", breaks ~ wool * tension, warpbreaks)
X <- model.matrix(wb)
attr(X, "terms.formula") <- breaks ~ wool * tension
rssFull <- sum(residuals(wb)^2)
for (t in names(termColumns(X))) {
  keep <- setdiff(seq_len(ncol(X)), termColumns(X)[[t]] + 1)
  reduced <- lm.fit(X[, keep, drop = FALSE], warpbreaks$breaks)
  ss <- sum(reduced$residuals^2) - rssFull
  d <- length(termColumns(X)[[t]])
  f <- (ss / d) / (rssFull / wb$df.residual)
  line(paste0("typeIII_", t), c(d, ss, ss / d, f, pf(f, d, wb$df.residual, lower.tail = FALSE)))
}
# car's own Type III table, the same figures by another route.
a <- Anova(wb, type = 3)
for (t in rownames(a)[2:4]) line(paste0("car_", t), c(a[t, "Df"], a[t, "Sum Sq"], a[t, "F value"], a[t, "Pr(>F)"]))
options(contrasts = c("contr.treatment", "contr.poly"))

# The score statistic of every column against the intercept-only model, whose fitted mean is the
# mean response: U' I^-1 U with U = X'(y - mu0) and I = X' diag(v) X. It equals anova(test = "Rao")
# up to the tolerance at which glm stops the intercept-only fit.
score <- function(X, y, family) {
  mu0 <- rep(mean(y), length(y))
  v <- if (family == "Logistic") mu0 * (1 - mu0) else mu0
  U <- t(X) %*% (y - mu0)
  as.numeric(t(U) %*% solve(t(X) %*% (v * X), U))
}
# The figures both generalised linear fits share; the fit is returned for the family's own.
glmCase <- function(name, formula, data, family, type) {
  fit <- glm(formula, family = family, data = data, control = glm.control(epsilon = 1e-14, maxit = 100))
  X <- model.matrix(fit)
  attr(X, "terms.formula") <- formula
  cat("case ", name, " ", type, " 0\n", sep = "")
  design(X, fit$y, rep(1, nrow(X)), termColumns(X))
  line("beta", coef(fit))
  line("vcov", t(vcov(fit)))
  line("deviance", deviance(fit))
  line("fitted", fitted(fit))
  line("df", fit$df.residual)
  line("zp", summary(fit)$coefficients[, 4])
  # The standard error of the mean on the response scale, by the delta method.
  line("sefit", predict(fit, type = "response", se.fit = TRUE)$se.fit)
  line("score", score(X, fit$y, type))
  fit
}
logisticCase <- function(name, formula, data) {
  fit <- glmCase(name, formula, data, binomial, "Logistic")
  line("nulldeviance", fit$null.deviance)
  line("oddsratio", exp(coef(fit))[-1])
  # Wald limits at the normal quantile qnorm(0.975).
  ci <- exp(confint.default(fit))[-1, , drop = FALSE]
  line("oddslower", ci[, 1])
  line("oddsupper", ci[, 2])
  line("aic", AIC(fit))
  line("sic", BIC(fit))
  n <- length(fit$y)
  lr <- fit$null.deviance - deviance(fit)
  line("lr", c(lr, pchisq(lr, length(coef(fit)) - 1, lower.tail = FALSE)))
  line("coxsnell", 1 - exp(-lr / n))
  line("nagelkerke", (1 - exp(-lr / n)) / (1 - exp(-fit$null.deviance / n)))
}
bw <- birthwt
bw$race <- factor(bw$race)
logisticCase("birthwt_logit", low ~ age + lwt + race + smoke, bw)

poissonCase <- function(name, formula, data) {
  fit <- glmCase(name, formula, data, poisson, "Poisson")
  # The log-likelihood without its constant term: R's logLik plus the sum of log(y!).
  line("loglik", as.numeric(logLik(fit)) + sum(lgamma(fit$y + 1)))
}
options(contrasts = c("contr.sum", "contr.poly"))
poissonCase("warpbreaks_pois_sum", breaks ~ wool * tension, warpbreaks)
options(contrasts = c("contr.treatment", "contr.poly"))
poissonCase("warpbreaks_pois_treatment", breaks ~ wool * tension, warpbreaks)
