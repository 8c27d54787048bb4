# Reference figures of the Q statistics with exposure by age: each person's residences of
# reference.R (persons.csv, status.csv) shifted back by the person's date of birth, taken to be the
# start of the first residence, so that times are ages; the analysis intervals are the pieces that
# every shifted residence boundary and the age period cut from the ages covered; a person's period
# is [start age, end age] in years of 365 days, kept when it meets the person's span of ages.
# Run after reference.R from this folder: Rscript reference_age.R
source("qstat_helpers.R")
persons <- read.csv("persons.csv")
status <- read.csv("status.csv")

birth <- sapply(persons$person, function(p) min(persons$start[persons$person == p]))
aged <- persons
aged$start <- persons$start - birth
aged$end <- persons$end - birth

out <- list()
for (sc in list(list(name = "byage_k5", from = 1, to = 8, rule = list(type = "knn", k = 5)),
                list(name = "byage_r10", from = 2, to = 12, rule = list(type = "range", r = 10)))) {
  s <- setup(list(type = "By age", from = sc$from * year, to = sc$to * year), aged, status)
  q <- qit_table(s$res, s$times, s$isCase, TRUE, s$periods, sc$rule)
  record(sc$name, q, s$times, which(s$isCase) - 1)
}
write.csv(do.call(rbind, out), "expected_age.csv", row.names = FALSE)
