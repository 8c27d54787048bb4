# The functions of the brute-force reference scripts of the case-control Q statistics (reference.R,
# reference_focus.R, reference_age.R): times, intervals and their pieces, neighbours with shared
# ties, Qit tables and their sums, and the rows of the expected figures.
suppressMessages({ library(sf); library(FNN) })

year <- 31536000
origin <- as.Date("1752-09-14")
seconds <- function(d) as.numeric(d - origin) * 86400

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

# The sums of a table of pointwise values (-1 where an object has none). The durations take the
# intervals in which an object has a value, or with whole = TRUE every interval.
sums <- function(qits, times, whole = FALSE) {
  d <- times$e - times$s
  counted <- ifelse(qits >= 1, qits, 0)
  qi <- as.numeric(counted %*% d)
  duration <- if (whole) rep(sum(d), nrow(qits)) else as.numeric((qits >= 0) %*% d)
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

# Appends a scenario's figures to `out` (a list in the caller's environment): per object its local
# statistic in case-years, its mean and its pointwise values, per interval the temporal statistic,
# and the global and normalised values; whole as in sums.
record <- function(name, q, times, objects, whole = FALSE) {
  rows <- list()
  add <- function(kind, object, I, value) {
    rows[[length(rows) + 1]] <<- data.frame(scenario = name, kind = kind, person = object, start = I$s, end = I$e,
                                            closedStart = as.integer(I$cs), closedEnd = as.integer(I$ce),
                                            value = value)
  }
  none <- iv(NA, NA, NA, NA)
  a <- sums(q, times, whole)
  for (i in seq_along(objects)) {
    add("qi", objects[i], none, a$qi[i] / year)
    add("meanqi", objects[i], none, a$mean[i])
    for (l in seq_len(nrow(times))) if (q[i, l] >= 0) add("qit", objects[i], times[l, ], q[i, l])
  }
  for (l in seq_len(nrow(times))) add("qt", -1, times[l, ], a$qt[l])
  add("global", -1, none, a$global)
  add("normalized", -1, none, a$normalized)
  cat(name, ": ", length(objects), " objects, ", nrow(times), " intervals, global ", a$global / year,
      " case-years, normalized ", a$normalized, ", fractional values ", sum(q >= 0 & q != floor(q)), "\n", sep = "")
  out <<- c(out, rows)
}
