# R's side of bench/QStatBench: the Q statistics of the benchmark's persons by the formulas, in
# vectorised R with FNN. Residences hold from start (included) to end (excluded), so the analysis
# times are the pieces between consecutive residence boundaries, each looked up at its start. Per
# piece the k nearest neighbours of every present person are found once (the locations are
# continuous, so there are no ties to share); the observed labelling and `runs` random
# relabellings each give Qit = the cases among a case's neighbours, weighted by the piece's length
# into Qi and the global Q, and the randomized values reaching the observed ones are counted. Only `timed` pieces, spread over
# the period, are computed; the seconds are scaled to all pieces. Prints: pieces, timed pieces,
# the timed seconds and the seconds scaled to all pieces.
# Usage: Rscript qstat_r.R persons.csv status.csv k runs timed
suppressPackageStartupMessages(library(FNN))
args <- commandArgs(trailingOnly = TRUE)
res <- read.csv(args[1])
status <- read.csv(args[2])
k <- as.integer(args[3])
runs <- as.integer(args[4])
timed <- as.integer(args[5])
isCase <- status$case == 1
n <- nrow(status)
set.seed(1)
labellings <- cbind(seq_len(n), replicate(runs, sample(n)))
b <- sort(unique(c(res$start, res$end)))
pieces <- length(b) - 1
chosen <- unique(round(seq(1, pieces, length.out = min(timed, pieces))))
qi <- matrix(0, n, runs + 1)
seconds <- system.time({
  for (l in chosen) {
    t <- b[l]
    here <- res[res$start <= t & t < res$end, ]
    if (nrow(here) <= k) next
    nn <- get.knnx(as.matrix(here[, c("x", "y")]), as.matrix(here[, c("x", "y")]), k = k + 1)$nn.index[, -1]
    persons <- here$person + 1
    for (r in seq_len(runs + 1)) {
      label <- isCase[labellings[, r]][persons]
      qit <- rowSums(matrix(label[nn], ncol = k)) * label
      qi[persons, r] <- qi[persons, r] + qit * (b[l + 1] - t)
    }
  }
  qt <- colSums(qi)
  reachQi <- rowSums(qi[, -1] >= qi[, 1])
  reachGlobal <- sum(qt[-1] >= qt[1])
})[["elapsed"]]
cat(pieces, length(chosen), seconds, seconds * pieces / length(chosen), "\n")
