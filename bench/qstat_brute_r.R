# The brute-force R reference of the Q statistics tests (tests/data/qstat/qstat_helpers.R: the
# analysis pieces from every boundary, then every case at every piece with its neighbours from the
# distances to everyone present) timed on the benchmark's first m persons for a few m. At each m
# the pieces are made once and Qit is worked out for the observed labelling and one relabelling.
# Its seconds grow as a power of m, fitted by least squares on the logarithms (pieces and labellings
# apart); the fits give the seconds of all persons with the observed labelling and `runs`
# relabellings. The tests of how many statistics are significant are left out, so the figure is low.
# Usage: Rscript qstat_brute_r.R qstat_helpers.R persons.csv status.csv k runs m1 m2 ...
# Prints one line: persons, the exponents of the pieces and of a labelling, their extrapolated
# seconds, the extrapolated seconds of the whole run, then m, pieces seconds and labelling seconds
# at each m.
args <- commandArgs(trailingOnly = TRUE)
source(args[1])
res <- read.csv(args[2])
status <- read.csv(args[3])
k <- as.integer(args[4])
runs <- as.integer(args[5])
sizes <- as.integer(args[-(1:5)])
n <- nrow(status)
rule <- list(type = "knn", k = k)
set.seed(1)
timed <- NULL
for (m in sizes) {
  persons <- res[res$person < m, ]
  cases <- status[status$person < m, ]
  piecesSeconds <- system.time(s <- setup(list(type = "Continuous"), persons, cases))[["elapsed"]]
  labellingSeconds <- system.time({
    qit_table(s$res, s$times, s$isCase, FALSE, s$periods, rule)
    qit_table(s$res, s$times, s$isCase, FALSE, s$periods, rule, perm = sample(m) - 1)
  })[["elapsed"]] / 2
  timed <- rbind(timed, c(m, piecesSeconds, labellingSeconds))
}
# The exponent of the power fitted to the seconds, and the seconds it gives at all persons. The
# clock counts milliseconds: a time below one is taken as one.
extrapolate <- function(seconds) {
  y <- log(pmax(seconds, 1e-3))
  x <- log(timed[, 1])
  fit <- coef(lm(y ~ x))
  c(unname(fit[2]), unname(exp(fit[1] + fit[2] * log(n))))
}
p <- extrapolate(timed[, 2])
l <- extrapolate(timed[, 3])
cat(n, p[1], l[1], p[2], l[2], p[2] + (runs + 1) * l[2], t(timed), "\n")
