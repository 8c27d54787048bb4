# Reference figures for the rate-disparity tests (tests/methods/zodederoz/localstats/ZodederozTest.cpp).
# Run: Rscript zodederoz-figures.R > zodederoz-figures.txt
# Rates are counts per M = 1000 persons; every count is an integer so that prop.test sees the
# same proportions as the method.
options(digits = 15)
M <- 1000
# Objects with usable values: reference count and population, target count and population.
cases <- data.frame(
  xR = c(50, 100, 20, 30, 0, 8, 12),
  nR = c(1000, 2000, 500, 10000, 300, 400, 100),
  xT = c(60, 100, 16, 40, 10, 0, 48),
  nT = c(800, 2500, 400, 5000, 200, 500, 200))

cat("# object rR*M rT*M RD z(prop.test) p(prop.test)\n")
for (i in seq_len(nrow(cases))) {
  with(cases[i, ], {
    t <- prop.test(x = c(xT, xR), n = c(nT, nR), correct = FALSE)
    D <- xT / nT - xR / nR
    cat(i - 1, xR / nR * M, xT / nT * M, D * M, sign(D) * sqrt(unname(t$statistic)), t$p.value, "\n")
  })
}

# Rate ratio: ln RR over the Wald standard error of ln RR, the error behind epitools' Wald interval.
cat("# object RR z p(two-tailed)\n")
for (i in seq_len(nrow(cases))) {
  with(cases[i, ], {
    rR <- xR / nR; rT <- xT / nT
    if (rR > 0 && rT > 0) {
      se <- sqrt((1 - rT) / (nT * rT) + (1 - rR) / (nR * rR))
      z <- log(rT / rR) / se
      cat(i - 1, rT / rR, z, 2 * pnorm(-abs(z)), "\n")
    }
  })
}

# One-tailed variants, by hand: difference threshold 10 per M, ratio threshold 0.5.
d <- 10 / M; w <- 0.5
cat("# object z p (one-tailed RD, threshold 10)\n")
for (i in seq_len(nrow(cases))) {
  with(cases[i, ], {
    rR <- xR / nR; rT <- xT / nT
    s <- (nT * rT + nR * rR) / (nT + nR)
    v <- (s + d) * (1 - (s + d)) / nT + s * (1 - s) / nR
    z <- (rT - rR - d) / sqrt(v)
    cat(i - 1, z, 1 - pnorm(z), "\n")
  })
}
cat("# object z p (one-tailed RR, threshold 0.5)\n")
for (i in seq_len(nrow(cases))) {
  with(cases[i, ], {
    rR <- xR / nR; rT <- xT / nT
    if (rR > 0 && rT > 0) {
      z <- (log(rT / rR) - log(w + 1)) / sqrt((1 - rT) / (nT * rT) + (1 - rR) / (nR * rR))
      cat(i - 1, z, 1 - pnorm(z), "\n")
    }
  })
}
# A ratio of exactly 1.5 against threshold 0.5: z = 0, p = 0.5.
cat("# R = 1.5 one-tailed:", (log(1.5) - log(1.5)), 1 - pnorm(0), "\n")

# Corrections: Hochberg's step-up ("Extended Simes") and Benjamini-Hochberg ("FDR"), significant
# when the adjusted p is below alpha.
show <- function(p, alpha) {
  cat("# p:", p, " alpha:", alpha, "\n")
  cat("hochberg", which(p.adjust(p, "hochberg") < alpha) - 1, "\n")
  cat("BH", which(p.adjust(p, "BH") < alpha) - 1, "\n")
  cat("none", which(p < alpha) - 1, "\n")
}
show(c(0.01, 0.02, 0.04), 0.05)
show(c(0.01, 0.03, 0.06), 0.05)
# Benjamini and Hochberg's (1995) example of 15 p values, shuffled into object order.
bh <- c(0.0298, 0.0001, 0.6528, 0.0004, 0.0344, 0.0019, 0.0095, 0.0201, 0.0278, 0.0459, 0.3240, 0.4262,
        0.5719, 0.7590, 1.0000)
show(bh, 0.05)
show(bh, 0.25)
# Ties at the boundary.
show(c(0.02, 0.02, 0.02, 0.5), 0.05)
show(c(0.03, 0.03, 0.9), 0.05)

# The corrections over the test's objects (two-tailed p values above, objects 0 to 6; the rate
# ratio has no value for objects 4 and 5).
pRD <- numeric(0); pRR <- numeric(0)
for (i in seq_len(nrow(cases))) {
  with(cases[i, ], {
    pRD <<- c(pRD, prop.test(x = c(xT, xR), n = c(nT, nR), correct = FALSE)$p.value)
    rR <- xR / nR; rT <- xT / nT
    if (rR > 0 && rT > 0)
      pRR <<- c(pRR, 2 * pnorm(-abs(log(rT / rR) / sqrt((1 - rT) / (nT * rT) + (1 - rR) / (nR * rR)))))
  })
}
objectsRR <- c(0, 1, 2, 3, 6)
for (method in c("hochberg", "BH")) {
  cat("#", method, "alpha 0.05: RD objects", which(p.adjust(pRD, method) < 0.05) - 1,
      "RR objects", objectsRR[p.adjust(pRR, method) < 0.05], "\n")
}
