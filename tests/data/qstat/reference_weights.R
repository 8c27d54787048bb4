# Exact P values of the case-weight randomization on the seven-person fixture of reference.R
# (persons 0 to 6 of persons.csv, cases 0, 2 and 5, k = 2, continuous exposure). A randomization
# draws the positions that take the three case labels one after the other without replacement,
# each with probability proportional to the weights of the positions not yet drawn; the i-th drawn
# position takes the i-th case (ascending), and the positions left take the non-cases in ascending
# order. Every one of the 7 * 6 * 5 ordered draws is enumerated with its probability, and the exact
# P value of a statistic is the probability that the randomized value reaches the observed one.
# Person 6 weighs 0, so it never takes a case label. Writes weights7.csv and exact7_weights.csv.
# Run from this folder: Rscript reference_weights.R
source("qstat_helpers.R")

persons <- read.csv("persons.csv")
small <- persons[persons$person < 7, ]
smallStatus <- read.csv("status7.csv")
weights <- c(0.9, 0.15, 0.5, 0.3, 1, 0.05, 0)
write.csv(data.frame(person = 0:6, weight = weights), "weights7.csv", row.names = FALSE)
s7 <- setup(list(type = "Continuous"), small, smallStatus)
rule7 <- list(type = "knn", k = 2)
observed <- qit_table(s7$res, s7$times, s7$isCase, FALSE, s7$periods, rule7)
obsSums <- sums(observed, s7$times)
cases <- which(s7$isCase) - 1
nonCases <- which(!s7$isCase) - 1
reach <- function(r, o) r >= o - 1e-9 * pmax(1, abs(o))
cQit <- matrix(0, nrow(observed), ncol(observed))
cQi <- rep(0, nrow(observed))
cQt <- rep(0, ncol(observed))
cGlobal <- 0
total <- 0
draws <- function(taken, probability) {
  if (length(taken) == length(cases)) {
    perm <- rep(-1, 7)
    perm[taken + 1] <- cases
    perm[perm < 0] <- nonCases
    q <- qit_table(s7$res, s7$times, s7$isCase, FALSE, s7$periods, rule7, perm = perm)
    a <- sums(q, s7$times)
    cQit <<- cQit + probability * reach(q, observed)
    cQi <<- cQi + probability * reach(a$qi, obsSums$qi)
    cQt <<- cQt + probability * reach(a$qt, obsSums$qt)
    cGlobal <<- cGlobal + probability * reach(a$global, obsSums$global)
    total <<- total + probability
    return(invisible())
  }
  left <- setdiff(0:6, taken)
  for (p in left[weights[left + 1] > 0])
    draws(c(taken, p), probability * weights[p + 1] / sum(weights[left + 1]))
}
draws(integer(0), 1)
stopifnot(abs(total - 1) < 1e-12)
out <- list()
none <- iv(NA, NA, NA, NA)
add <- function(kind, person, I, value) {
  out[[length(out) + 1]] <<- data.frame(scenario = "exact7_weights", kind = kind, person = person, start = I$s,
                                        end = I$e, closedStart = as.integer(I$cs), closedEnd = as.integer(I$ce),
                                        value = value)
}
for (ci in seq_along(cases)) {
  add("qi", cases[ci], none, cQi[ci])
  for (l in seq_len(nrow(s7$times))) if (observed[ci, l] >= 0) add("qit", cases[ci], s7$times[l, ], cQit[ci, l])
}
for (l in seq_len(nrow(s7$times))) add("qt", -1, s7$times[l, ], cQt[l])
add("global", -1, none, cGlobal)
write.csv(do.call(rbind, out), "exact7_weights.csv", row.names = FALSE, quote = TRUE)
cat("exact7_weights: global P ", cGlobal, ", Qi P ", paste(format(cQi, digits = 6), collapse = " "), "\n", sep = "")
