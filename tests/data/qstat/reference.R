# Reference figures of the case-control Q statistics, worked out by brute force from the formulas
# (stats and FNN only). Run from this folder: Rscript reference.R
#
# Persons live at baltim's points (tests/data/spdata): 60 persons with 1 to 3 residences each,
# histories, case status and dates of diagnosis drawn under set.seed, written to persons.csv and
# status.csv. Times are seconds since 14 September 1752 (whole days); a residence holds from its
# start (included) to its end (excluded). For each scenario the analysis intervals are the pieces
# into which every residence boundary, the window and every exposure period cut the covered times;
# each is looked up at its start when that is included, else at its end when that is included,
# else at its middle. The results go to expected.csv, and the exact permutation P values of a
# 7-person fixture to exact7.csv.
source("qstat_helpers.R")

baltim <- st_coordinates(st_read("../spdata/baltim.shp", quiet = TRUE))

set.seed(20261220)
n <- 60
cases <- sort(sample(n, 20))
# Some residences share a point, so that neighbours tie at the k-th distance.
points <- sample(120, 180, replace = TRUE)
used <- 0
rows <- list()
for (p in seq_len(n)) {
  first <- as.Date(sprintf("%d-01-01", sample(1990:1994, 1))) + sample(0:364, 1)
  last <- as.Date("2005-01-01") + sample(0:2500, 1)
  moves <- sort(first + sample(seq_len(as.numeric(last - first) - 1), sample(0:2, 1)))
  bounds <- c(first, moves, last)
  for (r in seq_len(length(bounds) - 1)) {
    used <- used + 1
    xy <- baltim[points[used], ]
    rows[[length(rows) + 1]] <- data.frame(person = p - 1, x = xy[1], y = xy[2],
                                           start = seconds(bounds[r]), end = seconds(bounds[r + 1]))
  }
}
persons <- do.call(rbind, rows)
rownames(persons) <- NULL

# Dates of diagnosis of the cases as integers: YYYYMMDD within the last three years of the history;
# one case as a year, one as a year and month, one with a month that does not exist.
diagnosis <- rep(0, n)
for (p in cases) {
  e <- max(persons$end[persons$person == p - 1]) / 86400 + origin
  d <- e - sample(1:1000, 1)
  diagnosis[p] <- as.integer(format(d, "%Y%m%d"))
}
diagnosis[cases[3]] <- 2004
diagnosis[cases[4]] <- 200407
diagnosis[cases[5]] <- 20041340
status <- data.frame(person = seq_len(n) - 1, case = as.integer(seq_len(n) %in% cases), diagnosis = diagnosis)
write.csv(persons, "persons.csv", row.names = FALSE)
write.csv(status, "status.csv", row.names = FALSE)

scenarios <- list(
  list(name = "continuous_k5", type = "Continuous", rule = list(type = "knn", k = 5)),
  list(name = "continuous_r10", type = "Continuous", rule = list(type = "range", r = 10)),
  list(name = "retrospective_k5", type = "Retrospective", fromLast = FALSE, years = 10, latency = 5,
       rule = list(type = "knn", k = 5)),
  list(name = "lastobs_r10", type = "Retrospective", fromLast = TRUE, years = 5, latency = 2,
       rule = list(type = "range", r = 10)),
  list(name = "cohort_k5", type = "By cohort", from = seconds(as.Date("1995-01-01")),
       to = seconds(as.Date("2003-06-30")), rule = list(type = "knn", k = 5)))

out <- list()
for (sc in scenarios) {
  s <- setup(sc, persons, status)
  q <- qit_table(s$res, s$times, s$isCase, s$exposed, s$periods, sc$rule)
  record(sc$name, q, s$times, which(s$isCase) - 1)
}
write.csv(do.call(rbind, out), "expected.csv", row.names = FALSE)

# Seven persons (the first seven above, persons 0, 2 and 5 the cases), k = 2, continuous exposure:
# every one of the 7! relabellings, each focal case keeping its own label and the neighbour that
# drew it taking the focal place's, gives the exact permutation P values, the share of relabellings
# whose statistic reaches the observed one (the observed labelling included).
permutations <- function(v) {
  if (length(v) <= 1) return(matrix(v, nrow = 1))
  do.call(rbind, lapply(seq_along(v), function(i) cbind(v[i], permutations(v[-i]))))
}
small <- persons[persons$person < 7, ]
smallStatus <- data.frame(person = 0:6, case = as.integer(0:6 %in% c(0, 2, 5)), diagnosis = 0)
write.csv(smallStatus, "status7.csv", row.names = FALSE)
s7 <- setup(list(type = "Continuous"), small, smallStatus)
rule7 <- list(type = "knn", k = 2)
observed <- qit_table(s7$res, s7$times, s7$isCase, FALSE, s7$periods, rule7)
obsSums <- sums(observed, s7$times)
perms <- permutations(0:6)
reach <- function(r, o) r >= o - 1e-9 * pmax(1, abs(o))
cQit <- matrix(0, nrow(observed), ncol(observed))
cQi <- rep(0, nrow(observed))
cQt <- rep(0, ncol(observed))
cGlobal <- 0
for (i in seq_len(nrow(perms))) {
  q <- qit_table(s7$res, s7$times, s7$isCase, FALSE, s7$periods, rule7, perm = perms[i, ])
  a <- sums(q, s7$times)
  cQit <- cQit + reach(q, observed)
  cQi <- cQi + reach(a$qi, obsSums$qi)
  cQt <- cQt + reach(a$qt, obsSums$qt)
  cGlobal <- cGlobal + reach(a$global, obsSums$global)
}
m <- nrow(perms)
out <- list()
none <- iv(NA, NA, NA, NA)
add <- function(name, kind, person, I, value) {
  out[[length(out) + 1]] <<- data.frame(scenario = name, kind = kind, person = person, start = I$s, end = I$e,
                                        closedStart = as.integer(I$cs), closedEnd = as.integer(I$ce), value = value)
}
cs7 <- which(s7$isCase) - 1
for (ci in seq_along(cs7)) {
  add("exact7", "qi", cs7[ci], none, cQi[ci] / m)
  for (l in seq_len(nrow(s7$times))) if (observed[ci, l] >= 0) add("exact7", "qit", cs7[ci], s7$times[l, ], cQit[ci, l] / m)
}
for (l in seq_len(nrow(s7$times))) add("exact7", "qt", -1, s7$times[l, ], cQt[l] / m)
add("exact7", "global", -1, none, cGlobal / m)
write.csv(do.call(rbind, out), "exact7.csv", row.names = FALSE)
cat("exact7: ", length(cs7), " cases, ", nrow(s7$times), " intervals, global P ", cGlobal / m, "\n", sep = "")
