# Forward and backward stepwise selection of a logistic model through candidates whose fitted
# probabilities come within 1e-9 of 1, from MASS's stepAIC.
# Run from the repository root: Rscript tests/data/regression/extreme-selection.R > tests/data/regression/extreme-selection.txt
# The case layout is that of selection.R. Fifty observations of four terms, the last far out on x1
# with y = 1: every model with x1 and x3 fits a probability within 1e-9 of 1 (x1 + x3 1 - 1.7e-10,
# all four terms 1 - 3.2e-11, "extreme" below), and glm converges on each of the sixteen models.
# With "P to enter" and "P to stay" at the chi-square probability of 2 on one degree of freedom
# ("levels" gives 1 minus it), entering or removing a one-column term is a step that lowers the
# AIC, so a run takes the steps of stepAIC. The rows follow stepAIC's path:
# "<direction><row> <term moved> -1 <deviance change> <p>", terms counted from 0, then the terms
# selected; at every step the script checks that the test after the move (dropterm forward,
# addterm backward) takes nothing back.
suppressMessages(library(MASS))
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
line <- function(key, x) cat(key, " ", num(x), "\n", sep = "")
cat("# R ", R.version$major, ".", R.version$minor, ", MASS ", as.character(packageVersion("MASS")), "\n", sep = "")

set.seed(7)
n <- 50
ex <- data.frame(x1 = round(rnorm(n), 2), x2 = round(rnorm(n), 2), x3 = round(rnorm(n), 2), x4 = round(rnorm(n), 2))
ex$y <- as.numeric(runif(n) < plogis(-0.2 + 0.9 * ex$x1 + 0.6 * ex$x2 + 0.25 * ex$x4))
ex$x1[n] <- 22
ex$y[n] <- 1
terms <- c("x1", "x2", "x3", "x4")
full <- as.formula(paste("y ~", paste(terms, collapse = " + ")))
X <- model.matrix(full, ex)
cat("case extreme_stepwise Logistic 0\n")
for (j in seq_len(ncol(X))) cat("col ", colnames(X)[j], " ", num(X[, j]), "\n", sep = "")
line("y", ex$y)
line("w", rep(1, n))
for (t in seq_along(terms)) cat("term ", terms[t], " ", t, "\n", sep = "")
level <- pchisq(2, 1, lower.tail = FALSE)
line("levels", 1 - level)

fitOf <- function(included) {
  rhs <- if (length(included)) paste(terms[included], collapse = " + ") else "1"
  glm(as.formula(paste("y ~", rhs)), binomial, ex)
}
nearest <- 1
for (k in 0:4) for (s in combn(4, k, simplify = FALSE)) {
  g <- fitOf(s)
  stopifnot(g$converged)
  if (all(c(1, 3) %in% s)) nearest <- min(nearest, 1 - fitted(g))
}
line("extreme", nearest)

path <- function(key, forward) {
  start <- if (forward) glm(y ~ 1, binomial, ex) else glm(full, binomial, ex)
  fit <- if (forward) stepAIC(start, scope = list(lower = ~1, upper = full), direction = "forward", trace = 0)
         else stepAIC(start, direction = "backward", trace = 0)
  steps <- as.character(fit$anova$Step)[-1]
  model <- if (forward) integer(0) else seq_along(terms)
  moved <- integer(0)
  for (r in seq_along(steps)) {
    term <- match(sub("^[-+] ", "", steps[r]), terms)
    g <- fit$anova$Deviance[r + 1]
    line(paste0(key, r), c(term - 1, -1, g, pchisq(g, 1, lower.tail = FALSE)))
    model <- if (forward) sort(c(model, term)) else setdiff(model, term)
    moved <- c(moved, term)
    if (length(moved) >= 2) {
      after <- fitOf(model)
      scope <- as.formula(paste("~", paste(terms[moved], collapse = " + ")))
      back <- if (forward) dropterm(after, scope = scope, test = "Chisq") else addterm(after, scope = full, test = "Chisq")
      p <- back[["Pr(Chi)"]][-1]
      stopifnot(if (forward) all(p < level) else all(p > level))
    }
  }
  line(paste0(key, "selected"), as.integer(seq_along(terms) %in% model))
}
path("forward", TRUE)
path("backward", FALSE)
