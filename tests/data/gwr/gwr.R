# Geographically weighted regression worked by hand from its formulas on spData's baltim house
# sales: neighbours by FNN, local fits by stats' lm.wfit and glm.fit, everything else written out.
# Run from the repository root: Rscript tests/data/gwr/gwr.R > tests/data/gwr/gwr.txt
# Lines: "point <i> <x> <y> <PRICE> <NROOM> <AGE> <SQFT> <PRICE above the median> <NBATH>" per object;
# "case <name> <kernel> <neighbours> <count or range> <bandwidth> <family> <output>", then per
# location "loc <i> <x> <y>", "ids <neighbour ids, ego first on the same geography>",
# "w <weights in the same order>" (left out when every point is a neighbour), and "nofit" for a
# location with fewer positive weights than columns plus one, else "fit <b0..b3> <se0..se3>
# <p0..p3> <fitted> <residual> <r2> <ybar> <ysd> <se of fitted> <weighted means, deviations and
# correlations with the response of NROOM, AGE, SQFT> <term R-squares>", logistic fits followed by 1 when
# glm.fit does not converge on the local data (data that separate), else 0; a fitted probability
# within 1e-8 of 0 or 1 is no reason to leave a converged fit out.
# Cross-validation: "cv <case> <b> <score> <locations left out>" per candidate and "best <case> <b>";
# "range <minimum> <maximum>" of the search when no range is given.
suppressMessages({ library(foreign); library(FNN) })
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
b <- read.dbf("tests/data/spdata/baltim.dbf")
P <- cbind(b$X, b$Y)
n <- nrow(P)
X <- cbind(1, b$NROOM, b$AGE, b$SQFT)
y <- b$PRICE

# Every source point by distance from q (FNN), squared distances from the coordinates; the k
# nearest keep every point tied with the k-th.
neighbours <- function(q, exclude, how, size) {
  nn <- get.knnx(P, matrix(q, 1), k = n)$nn.index[1, ]
  nn <- nn[!(nn %in% exclude)]
  d2 <- (P[nn, 1] - q[1])^2 + (P[nn, 2] - q[2])^2
  keep <- if (how == "knn") d2 <= d2[size] else d2 <= size^2
  list(ids = nn[keep], d2 = d2[keep])
}
kernel <- function(kind, d2, bw) {
  switch(kind, equal = rep(1, length(d2)),
         bisquare = ifelse(d2 < bw^2, (1 - d2 / bw^2)^2, 0),
         gaussian = exp(-d2 / bw^2))
}
local <- function(q, ego, kind, how, size, bw, family) {
  nb <- neighbours(q, if (ego > 0) ego else integer(0), how, size)
  ids <- nb$ids; d2 <- nb$d2
  if (ego > 0) { ids <- c(ego, ids); d2 <- c(0, d2) }
  if (kind == "adaptive") { bw <- sqrt(max(nb$d2)); kind <- "bisquare" }
  w <- kernel(kind, d2, bw)
  Xl <- X[ids, , drop = FALSE]; yl <- y[ids]
  S <- sum(w); ybar <- sum(w * yl) / S; v <- sum(w * yl^2) / S - ybar^2
  m <- nrow(Xl); k <- ncol(Xl)
  if (sum(w > 0) < k + 1) return(list(ids = ids, w = w, out = NULL))
  if (family == "linear") {
    f <- lm.wfit(Xl, yl, w)
    beta <- f$coefficients
    rss <- sum(w * f$residuals^2)
    # The residual variance over all rows of the local design, zero weights counted.
    C <- chol2inv(f$qr$qr[1:k, 1:k]) * rss / (m - k)
    se <- sqrt(diag(C)); z <- beta / se
    p <- 2 * pt(-abs(z), m - k)
    tss <- sum(w * (yl - ybar)^2)
    r2 <- max((tss - rss) / tss, 0)
    # Each single-column term's own R-square: the intercept and that column alone.
    termr2 <- sapply(2:k, function(j) (tss - sum(w * lm.wfit(Xl[, c(1, j)], yl, w)$residuals^2)) / tss)
  } else {
    fam <- if (family == "logistic") binomial() else poisson()
    f <- glm.fit(Xl, yl, w, family = fam, control = glm.control(epsilon = 1e-14, maxit = 100))
    beta <- f$coefficients
    C <- chol2inv(f$qr$qr[1:k, 1:k])
    se <- sqrt(diag(C)); z <- beta / se
    p <- pchisq(z^2, 1, lower.tail = FALSE)
    r2 <- NA
    termr2 <- rep(NA, k - 1)
    # Local data that separate have no finite estimates: glm.fit does not converge on them.
    separated <- family == "logistic" && !f$converged
  }
  p[p < 1e-6] <- 0
  fitted <- sum(Xl[1, ] * beta)
  sefit <- sqrt(sum(Xl[1, ] * (C %*% Xl[1, ])))
  if (family == "logistic") {
    fitted <- 1 / (1 + exp(-fitted))
    # On the response scale by the delta method.
    sefit <- sefit * fitted * (1 - fitted)
  } else if (family == "poisson") {
    fitted <- exp(fitted)
    sefit <- sefit * fitted
  }
  # Weighted means, deviations and correlations with the response of the three variables.
  xm <- colSums(w * Xl[, -1]) / S
  xsd <- sqrt(colSums(w * Xl[, -1]^2) / S - xm^2)
  xcor <- (colSums(w * Xl[, -1] * yl) / S - xm * ybar) / (xsd * sqrt(v))
  out <- c(beta, se, p, fitted, yl[1] - fitted, r2, ybar, sqrt(v), sefit, xm, xsd, xcor, termr2)
  if (family != "linear") out <- c(out, separated)
  list(ids = ids, w = w, out = out)
}
run <- function(name, kind, how, size, bw, family, targets = NULL, response = "PRICE") {
  same <- is.null(targets)
  Q <- if (same) P else targets
  cat("case", name, kind, how, size, bw, family, if (same) "same" else "other", "\n")
  yy <- if (family == "logistic") yl01 else y
  if (response == "NROOM") {
    yy <- b$NROOM
    assign("X", cbind(1, b$AGE, b$SQFT, b$NBATH), envir = globalenv())
  }
  for (i in seq_len(nrow(Q))) {
    assign("y", yy, envir = globalenv())
    r <- local(Q[i, ], if (same) i else 0, kind, how, size, bw, family)
    cat("loc", i - 1, num(Q[i, ]), "\n")
    if (length(r$ids) < n) {
      cat("ids", r$ids - 1, "\n")
      cat("w", num(r$w), "\n")
    }
    if (is.null(r$out)) cat("nofit\n") else cat("fit", num(r$out), "\n")
  }
  assign("y", b$PRICE, envir = globalenv())
  assign("X", cbind(1, b$NROOM, b$AGE, b$SQFT), envir = globalenv())
}
yl01 <- as.numeric(b$PRICE > median(b$PRICE))
for (i in seq_len(n)) cat("point", i - 1, num(c(P[i, ], b$PRICE[i], b$NROOM[i], b$AGE[i], b$SQFT[i], yl01[i], b$NBATH[i])), "\n")

run("equal_all", "equal", "knn", n - 1, 0, "linear")
g <- lm.fit(X, y)
cat("global", num(g$coefficients), "\n")
# Prior weights of SQFT / 10 for the weighted form.
gw <- lm.wfit(X, y, b$SQFT / 10)
cat("globalweighted", num(gw$coefficients), "\n")
run("equal_knn30", "equal", "knn", 30, 0, "linear")
run("adaptive_knn20", "adaptive", "knn", 20, 0, "linear")
run("bisquare_knn40", "bisquare", "knn", 40, 25, "linear")
run("gaussian_range30", "gaussian", "range", 30, 12, "linear")
run("logistic_gaussian", "gaussian", "knn", n - 1, 20, "logistic")
# Poisson on the rooms, counts, against age, floor area and bathrooms.
run("poisson_adaptive", "adaptive", "knn", 40, 0, "poisson", response = "NROOM")
set.seed(73)
others <- cbind(round(runif(50, 860, 987), 3), round(runif(50, 506, 581), 3))
run("other_gaussian_knn30", "gaussian", "knn", 30, 12, "linear", others)

# Leave-one-out cross-validation over a given range: every object with a response, its own
# observation left out, scored by the squared error of its prediction.
cv <- function(name, kind, how, size, lo, hi, steps) {
  best <- Inf; chosen <- lo
  for (P_ in 0:(steps - 1)) {
    bw <- lo + P_ / (steps - 1) * (hi - lo)
    score <- 0; skipped <- 0
    for (j in seq_len(n)) {
      nb <- neighbours(P[j, ], j, how, size)
      w <- kernel(kind, nb$d2, bw)
      f <- lm.wfit(X[nb$ids, , drop = FALSE], y[nb$ids], w)
      if (sum(w > 0) < ncol(X) + 1 || f$rank < ncol(X)) { skipped <- skipped + 1; next }
      score <- score + (y[j] - sum(X[j, ] * f$coefficients))^2
    }
    cat("cv", name, num(bw), num(score), skipped, "\n")
    # A candidate that predicts no object has no score, so it cannot win with 0.
    if (skipped < n && score < best) { best <- score; chosen <- bw }
  }
  cat("best", name, num(chosen), "\n")
}
cv("cv_gaussian_knn40", "gaussian", "knn", 40, 6, 42, 10)
cv("cv_bisquare_knn60", "bisquare", "knn", 60, 20, 65, 10)
# The range the search takes when none is given: from the smallest distance between a point and its
# nearest other one to half the diagonal of the points' bounding rectangle.
cat("range", num(min(knn.dist(P, k = 1))), num(0.5 * sqrt(diff(range(P[, 1]))^2 + diff(range(P[, 2]))^2)), "\n")
cv("cv_gaussian_knn40_auto", "gaussian", "knn", 40, min(knn.dist(P, k = 1)),
   0.5 * sqrt(diff(range(P[, 1]))^2 + diff(range(P[, 2]))^2), 10)
