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
suppressMessages({ library(sf); library(FNN) })

year <- 31536000
origin <- as.Date("1752-09-14")
seconds <- function(d) as.numeric(d - origin) * 86400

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

decode <- function(v) {
  if (v <= 9999) return(seconds(as.Date(sprintf("%04d-01-01", v))))
  if (v <= 999999) return(seconds(as.Date(sprintf("%04d-%02d-01", v %/% 100, v %% 100))))
  d <- as.Date(sprintf("%04d-%02d-%02d", v %/% 10000, (v %% 10000) %/% 100, v %% 100), optional = TRUE)
  if (is.na(d)) -1 else seconds(d)
}

# Intervals as data frames of s, e, cs, ce (closed start, closed end).
iv <- function(s, e, cs, ce) data.frame(s = s, e = e, cs = cs, ce = ce)
inside <- function(t, I) (t > I$s | (t == I$s & I$cs)) & (t < I$e | (t == I$e & I$ce))

# The pieces of the times covered by all of `within` (lists of intervals, each list a union) that
# every boundary of `cutters` splits: a point and its neighbouring open gap are one piece when every
# interval holds both or neither of them.
pieces <- function(cutters, within) {
  b <- sort(unique(c(cutters$s, cutters$e)))
  cand <- rbind(iv(b, b, TRUE, TRUE),
                iv(b[-length(b)], b[-1], FALSE, FALSE))
  cand <- cand[order(cand$s, cand$e), ]
  probe <- ifelse(cand$s == cand$e, cand$s, (cand$s + cand$e) / 2)
  member <- sapply(seq_len(nrow(cutters)), function(i) inside(probe, cutters[i, ]))
  member <- matrix(member, nrow = nrow(cand))
  key <- apply(member, 1, paste, collapse = "")
  keep <- rep(TRUE, nrow(cand))
  for (w in within) keep <- keep & sapply(probe, function(t) any(inside(t, w)))
  out <- list()
  i <- 1
  while (i <= nrow(cand)) {
    if (!keep[i]) { i <- i + 1; next }
    piece <- cand[i, ]
    if (piece$s == piece$e) {
      # A point joins the gap after it when they agree.
      if (i < nrow(cand) && keep[i + 1] && key[i + 1] == key[i]) {
        piece <- cand[i + 1, ]; piece$cs <- TRUE; i <- i + 1
        if (i < nrow(cand) && keep[i + 1] && key[i + 1] == key[i]) { piece$ce <- TRUE; i <- i + 1 }
      }
    } else if (i < nrow(cand) && keep[i + 1] && key[i + 1] == key[i]) {
      piece$ce <- TRUE; i <- i + 1
    }
    out[[length(out) + 1]] <- piece
    i <- i + 1
  }
  do.call(rbind, out)
}

timepoint <- function(I) ifelse(I$cs, I$s, ifelse(I$ce, I$e, trunc((I$s + I$e) / 2)))

# The neighbours of one focal location among others: ids, and the weight of each (ties at the k-th
# distance share the places left).
neighbours <- function(focal, others, rule) {
  if (nrow(others) == 0) return(list(id = integer(0), w = numeric(0)))
  d2 <- (others$x - focal$x)^2 + (others$y - focal$y)^2
  if (rule$type == "range") {
    keep <- d2 <= rule$r^2
    return(list(id = others$person[keep], w = rep(1, sum(keep))))
  }
  k <- rule$k
  if (nrow(others) <= k) return(list(id = others$person, w = rep(1, nrow(others))))
  kth <- get.knnx(as.matrix(others[, c("x", "y")]), as.matrix(focal[, c("x", "y")]), k = k)$nn.dist[1, k]^2
  # FNN's distances are square roots: the k-th squared distance is taken back from the exact ones.
  kth <- d2[which.min(abs(d2 - kth))]
  before <- d2 < kth
  tied <- d2 == kth
  w <- ifelse(before, 1, 0)
  if (sum(before) + sum(tied) > k) w[tied] <- (k - sum(before)) / sum(tied) else w[tied] <- 1
  keep <- before | tied
  list(id = others$person[keep], w = w[keep], tie = tied[keep] & sum(before) + sum(tied) > k)
}

# Qit of every case at every piece, for the case labels `label` and exposure periods `period`
# carried by each person (perm gives the carrier: NULL for the observed run).
qit_table <- function(res, times, isCase, exposed, periods, rule, perm = NULL) {
  nt <- nrow(times)
  tp <- timepoint(times)
  cs <- which(isCase) - 1
  out <- matrix(-1, nrow = length(cs), ncol = nt)
  carrier <- function(p, W) {
    if (is.null(perm)) return(p)
    q <- perm[p + 1]
    ifelse(q == W, perm[W + 1], q)
  }
  counts <- function(q, t) isCase[q + 1] & (!exposed | inside(t, periods[q + 1, ]))
  for (l in seq_len(nt)) {
    t <- tp[l]
    present <- res[inside(t, res), ]
    for (ci in seq_along(cs)) {
      W <- cs[ci]
      f <- present[present$person == W, ]
      if (nrow(f) == 0) next
      if (exposed && !inside(t, periods[W + 1, ])) next
      nb <- neighbours(f, present[present$person != W, ], rule)
      if (length(nb$id) == 0) { out[ci, l] <- 0; next }
      q <- carrier(nb$id, W)
      on <- counts(q, t)
      tie <- if (is.null(nb$tie)) rep(FALSE, length(q)) else nb$tie
      full <- sum(on & !tie)
      ntied <- sum(on & tie)
      out[ci, l] <- if (ntied > 0) full + ntied * nb$w[tie][1] else full
    }
  }
  out
}

sums <- function(qits, times) {
  d <- times$e - times$s
  counted <- ifelse(qits >= 1, qits, 0)
  qi <- as.numeric(counted %*% d)
  duration <- as.numeric((qits >= 0) %*% d)
  list(qi = qi, mean = ifelse(duration > 0, qi / duration, NaN), qt = colSums(counted),
       global = sum(qi), normalized = sum(qi) / sum(duration))
}

# The residential span, exposure period and case status of each person for a scenario.
setup <- function(sc, persons, status) {
  np <- nrow(status)
  res <- persons
  first <- sapply(seq_len(np) - 1, function(p) min(res$start[res$person == p]))
  last <- sapply(seq_len(np) - 1, function(p) max(res$end[res$person == p]))
  window <- iv(min(res$start), max(res$end), TRUE, FALSE)
  isCase <- status$case == 1
  periods <- iv(rep(Inf, np), rep(-Inf, np), TRUE, TRUE)
  if (sc$type != "Continuous") {
    for (p in seq_len(np)) {
      if (sc$type == "Retrospective") {
        d <- if (sc$fromLast) last[p] else if (isCase[p]) decode(status$diagnosis[p]) else -1
        if (!sc$fromLast && isCase[p] && d < 0) isCase[p] <- FALSE
        e <- d - sc$latency * year
        cand <- iv(e - sc$years * year, e, TRUE, TRUE)
      } else {
        cand <- iv(sc$from, sc$to, TRUE, TRUE)
      }
      # Kept when it meets the residential span [first, last).
      if (cand$e >= first[p] && cand$s < last[p]) periods[p, ] <- cand
    }
    valid <- periods$s <= periods$e
    isCase <- isCase & valid
  }
  resIv <- iv(res$start, res$end, TRUE, FALSE)
  cutters <- rbind(resIv, window)
  within <- list(resIv, window)
  if (sc$type != "Continuous") {
    kept <- periods[periods$s <= periods$e, ]
    if (nrow(kept) > 0) { cutters <- rbind(cutters, kept); within <- c(within, list(kept)) }
  }
  times <- pieces(cutters, within)
  res$s <- res$start; res$e <- res$end; res$cs <- TRUE; res$ce <- FALSE
  list(res = res, times = times, isCase = isCase, periods = periods, exposed = sc$type != "Continuous")
}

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
add <- function(name, kind, person, I, value) {
  out[[length(out) + 1]] <<- data.frame(scenario = name, kind = kind, person = person, start = I$s, end = I$e,
                                        closedStart = as.integer(I$cs), closedEnd = as.integer(I$ce), value = value)
}
none <- iv(NA, NA, NA, NA)
for (sc in scenarios) {
  s <- setup(sc, persons, status)
  q <- qit_table(s$res, s$times, s$isCase, s$exposed, s$periods, sc$rule)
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
cs7 <- which(s7$isCase) - 1
for (ci in seq_along(cs7)) {
  add("exact7", "qi", cs7[ci], none, cQi[ci] / m)
  for (l in seq_len(nrow(s7$times))) if (observed[ci, l] >= 0) add("exact7", "qit", cs7[ci], s7$times[l, ], cQit[ci, l] / m)
}
for (l in seq_len(nrow(s7$times))) add("exact7", "qt", -1, s7$times[l, ], cQt[l] / m)
add("exact7", "global", -1, none, cGlobal / m)
write.csv(do.call(rbind, out), "exact7.csv", row.names = FALSE)
cat("exact7: ", length(cs7), " cases, ", nrow(s7$times), " intervals, global P ", cGlobal / m, "\n", sep = "")
