# Reference figures of the Q statistics with exposure by age: each person's residences of
# reference.R (persons.csv, status.csv) shifted back by the person's date of birth, taken to be the
# start of the first residence, so that times are ages; the analysis intervals are the pieces that
# every shifted residence boundary and the age period cut from the ages covered; a person's period
# is [start age, end age] in years of 365 days, kept when it meets the person's span of ages.
# Run after reference.R from this folder: Rscript reference_age.R
suppressMessages({ library(sf); library(FNN) })
source_lines <- readLines("reference.R")
eval(parse(text = source_lines[grep("^year <-", source_lines):(grep("^persons <- do.call", source_lines) - 1)]))
eval(parse(text = source_lines[grep("^decode <-", source_lines):(grep("^scenarios <- list", source_lines) - 1)]))
persons <- read.csv("persons.csv")
status <- read.csv("status.csv")

birth <- sapply(persons$person, function(p) min(persons$start[persons$person == p]))
aged <- persons
aged$start <- persons$start - birth
aged$end <- persons$end - birth

out <- list()
add <- function(name, kind, object, I, value) {
  out[[length(out) + 1]] <<- data.frame(scenario = name, kind = kind, person = object, start = I$s, end = I$e,
                                        closedStart = as.integer(I$cs), closedEnd = as.integer(I$ce), value = value)
}
none <- iv(NA, NA, NA, NA)
for (sc in list(list(name = "byage_k5", from = 1, to = 8, rule = list(type = "knn", k = 5)),
                list(name = "byage_r10", from = 2, to = 12, rule = list(type = "range", r = 10)))) {
  s <- setup(list(type = "By age", from = sc$from * year, to = sc$to * year), aged, status)
  q <- qit_table(s$res, s$times, s$isCase, TRUE, s$periods, sc$rule)
  a <- sums(q, s$times)
  cs <- which(s$isCase) - 1
  for (ci in seq_along(cs)) {
    add(sc$name, "qi", cs[ci], none, a$qi[ci] / year)
    add(sc$name, "meanqi", cs[ci], none, a$mean[ci])
    for (l in seq_len(nrow(s$times))) if (q[ci, l] >= 0) add(sc$name, "qit", cs[ci], s$times[l, ], q[ci, l])
  }
  for (l in seq_len(nrow(s$times))) add(sc$name, "qt", -1, s$times[l, ], a$qt[l])
  add(sc$name, "global", -1, none, a$global)
  add(sc$name, "normalized", -1, none, a$normalized)
  cat(sc$name, ": ", length(cs), " cases, ", nrow(s$times), " intervals, global Q ", a$global / year,
      " case-years, normalized ", a$normalized, "\n", sep = "")
}
write.csv(do.call(rbind, out), "expected_age.csv", row.names = FALSE)
