# Distribution functions and p-value adjustments computed with R (Debian r-base-core):
#   Rscript reference.R > reference.txt
# Output lines, numbers with 17 significant digits:
#   pnorm z value | qnorm p value | tcentral t df value (1 - 2 pt(-|t|, df))
#   fupper F df1 df2 value (pf upper tail) | chisq x df lowervalue uppervalue
#   poisbelow k mean value (ppois(k - 1, mean)) | dbinom n k p value
#   binomatleast n k p value (pbinom(k - 1, n, p, lower.tail = FALSE))
#   padjust <method> adjusted p-values of the vector given on the line "pvalues"
g <- function(x) sprintf("%.17g", x)
for (z in c(-37, -30, -20, -10, -8.5, -5, -3, -1.96, -1, -0.5, 0, 0.3, 1, 1.644854, 2.5, 5, 8, 10))
  cat("pnorm", g(z), g(pnorm(z)), "\n")
for (p in c(1e-300, 1e-100, 1e-20, 1e-10, 1e-5, 0.001, 0.025, 0.1, 0.3, 0.5, 0.7, 0.9, 0.975, 0.999, 1 - 1e-10))
  cat("qnorm", g(p), g(qnorm(p)), "\n")
for (df in c(1, 2, 3, 5, 10, 30, 100)) for (t in c(0.5, 1, 2, 2.5, 4, 10, 50))
  cat("tcentral", g(t), df, g(1 - 2 * pt(-abs(t), df)), "\n")
for (d in list(c(1, 1), c(2, 5), c(3, 10), c(5, 2), c(10, 30), c(20, 100))) for (f in c(0.1, 0.5, 1, 2, 5, 20))
  cat("fupper", g(f), d[1], d[2], g(pf(f, d[1], d[2], lower.tail = FALSE)), "\n")
for (df in c(1, 2, 3, 5, 10, 50)) for (x in c(0.01, 0.5, 1, 3, 10, 30, 80))
  cat("chisq", g(x), df, g(pchisq(x, df)), g(pchisq(x, df, lower.tail = FALSE)), "\n")
for (m in c(0.5, 2, 7.5, 20)) for (k in c(1, 2, 5, 10, 20))
  cat("poisbelow", k, g(m), g(ppois(k - 1, m)), "\n")
for (c in list(c(10, 3, 0.5), c(20, 0, 0.1), c(30, 15, 0.4), c(50, 45, 0.9), c(100, 5, 0.02), c(15, 15, 0.7), c(40, 2, 0.3)))
  cat("dbinom", c[1], c[2], g(c[3]), g(dbinom(c[2], c[1], c[3])), "\n")
for (c in list(c(10, 3, 0.5), c(20, 1, 0.1), c(50, 30, 0.5), c(100, 10, 0.05), c(200, 120, 0.55), c(30, 30, 0.9)))
  cat("binomatleast", c[1], c[2], g(c[3]), g(pbinom(c[2] - 1, c[1], c[3], lower.tail = FALSE)), "\n")
p <- c(0.0021, 0.048, 0.3, 0.0004, 0.011, 0.0125, 0.049, 0.9, 0.004, 0.0251, 0.017, 0.06)
cat("pvalues", g(p), "\n")
for (m in c("bonferroni", "holm", "hochberg", "BH")) cat("padjust", m, g(p.adjust(p, m)), "\n")
