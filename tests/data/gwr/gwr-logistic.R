# Local logistic fits of geographically weighted regression whose fitted probabilities come within
# 1e-8 of 1, and local sets that a direction separates, from stats' glm with the kernel weights as
# prior weights.
# Run from the repository root: Rscript tests/data/gwr/gwr-logistic.R > tests/data/gwr/gwr-logistic.txt
# Sixteen points on a line in two groups of eight, 93 apart; with the 7 nearest neighbours each
# location's local sample is its own group, itself first. Gaussian kernel exp(-d^2 / b^2), b = 8.
# Group A (objects 0-7): y = 0 0 1 0 1 0 1 1 on x = 1..7 and 50, whose last fitted probability
# comes within 1e-8 of 1 at every location (1 - 8.9e-11 to 1 - 1.4e-9). Group B (objects 8-15):
# y = 0 below x = 4.5 and 1 above, separated along b = (-4.5, 1) at every location.
# Lines: "point <i> <easting> <northing> <x> <y>"; per location "loc <i>", then either
# "fit <b0> <b1> <se0> <se1> <p0> <p1> <fitted> <se of fitted> <nearest to 0 or 1>" (p values of
# the chi-square of z^2, the fitted probability and its standard error on the response scale at
# the location's own row, by the delta method) or "separated <b>", checked on the local sample.
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
cat("# R ", R.version$major, ".", R.version$minor, "\n", sep = "")
east <- c(0:7, 100:107)
north <- rep(0, 16)
x <- c(1:7, 50, 1:8)
y <- c(0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1)
for (i in 1:16) cat("point", i - 1, num(c(east[i], north[i], x[i], y[i])), "\n")
for (i in 1:16) {
  group <- if (i <= 8) 1:8 else 9:16
  ids <- c(i, setdiff(group, i))
  w <- exp(-((east[ids] - east[i])^2 + (north[ids] - north[i])^2) / 64)
  X <- cbind(1, x[ids])
  yl <- y[ids]
  cat("loc", i - 1, "\n")
  if (i > 8) {
    b <- c(-4.5, 1)
    eta <- drop(X %*% b)
    stopifnot(all(eta[yl == 1] > 0), all(eta[yl == 0] < 0))
    cat("separated", num(b), "\n")
    next
  }
  f <- suppressWarnings(glm(yl ~ x, data = data.frame(yl = yl, x = x[ids]), family = binomial, weights = w,
                            control = glm.control(epsilon = 1e-15, maxit = 100)))
  stopifnot(f$converged)
  beta <- coef(f)
  # The inverse information at the estimates (glm's QR holds the weights of the step before).
  pr <- fitted(f)
  C <- solve(crossprod(X, w * pr * (1 - pr) * X))
  se <- sqrt(diag(C))
  p <- pchisq((beta / se)^2, 1, lower.tail = FALSE)
  fitted <- fitted(f)[1]
  sefit <- sqrt(drop(X[1, ] %*% C %*% X[1, ])) * fitted * (1 - fitted)
  cat("fit", num(c(beta, se, p, fitted, sefit, pr[which.min(pmin(pr, 1 - pr))])), "\n")
}
