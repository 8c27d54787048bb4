# Reference figures of the focus statistics Qf: the persons of reference.R (persons.csv, status.csv)
# around five focus objects at baltim points of their own, some of which exist only for part of the
# time or move once (focus.csv). Qfit of a focus object at an analysis interval is the number of
# cases (weighted by the shares of ties at the k-th distance) among the persons nearest to it or
# within the range, nobody left out; it applies only where the focus object exists, and counts as 0
# elsewhere: the mean Qfi of a focus object is its time-weighted Qfit over every analysis interval,
# and the normalised global Qf divides the global Qf by the focus objects times the length of all
# the intervals. The analysis intervals are the pieces that every residence, focus observation and
# exposure period boundary cut from the times covered by residences, focus objects and, with
# exposure, exposure periods.
# Run after reference.R from this folder: Rscript reference_focus.R
source("qstat_helpers.R")
persons <- read.csv("persons.csv")
status <- read.csv("status.csv")
baltim <- st_coordinates(st_read("../spdata/baltim.shp", quiet = TRUE))

d <- function(text) seconds(as.Date(text))
focus <- data.frame(focus = c(0, 1, 2, 2, 3, 4),
                    point = c(130, 150, 170, 190, 200, 210),
                    start = c(d("1990-01-01"), d("1996-03-01"), d("1990-01-01"), d("2001-07-01"), d("1998-01-01"), d("1985-01-01")),
                    end = c(d("2015-01-01"), d("2004-09-01"), d("2001-07-01"), d("2015-01-01"), d("1999-01-01"), d("2020-01-01")))
focus$x <- baltim[focus$point, 1]
focus$y <- baltim[focus$point, 2]
write.csv(focus[, c("focus", "x", "y", "start", "end")], "focus.csv", row.names = FALSE)

qfit_table <- function(res, foc, times, isCase, exposed, periods, rule) {
  nf <- length(unique(foc$focus))
  out <- matrix(-1, nrow = nf, ncol = nrow(times))
  tp <- timepoint(times)
  for (l in seq_len(nrow(times))) {
    t <- tp[l]
    present <- res[inside(t, res), ]
    at <- foc[inside(t, foc), ]
    for (i in seq_len(nrow(at))) {
      nb <- neighbours(data.frame(x = at$x[i], y = at$y[i]), present, rule)
      f <- at$focus[i] + 1
      if (length(nb$id) == 0) { out[f, l] <- 0; next }
      on <- isCase[nb$id + 1] & (!exposed | inside(t, periods[nb$id + 1, ]))
      tie <- if (is.null(nb$tie)) rep(FALSE, length(nb$id)) else nb$tie
      ntied <- sum(on & tie)
      out[f, l] <- if (ntied > 0) sum(on & !tie) + ntied * nb$w[tie][1] else sum(on & !tie)
    }
  }
  out
}

scenarios <- list(
  list(name = "focus_k5", type = "Continuous", rule = list(type = "knn", k = 5)),
  list(name = "focus_retrospective_r10", type = "Retrospective", fromLast = FALSE, years = 10, latency = 5,
       rule = list(type = "range", r = 10)))

out <- list()
for (sc in scenarios) {
  s <- setup(sc, persons, status)
  foc <- focus
  foc$s <- foc$start; foc$e <- foc$end; foc$cs <- TRUE; foc$ce <- FALSE
  resIv <- iv(persons$start, persons$end, TRUE, FALSE)
  focIv <- iv(foc$s, foc$e, TRUE, FALSE)
  window <- iv(max(min(persons$start), min(foc$s)), min(max(persons$end), max(foc$e)), TRUE, FALSE)
  cutters <- rbind(resIv, focIv, window)
  within <- list(resIv, focIv, window)
  if (s$exposed) {
    kept <- s$periods[s$periods$s <= s$periods$e, ]
    cutters <- rbind(cutters, kept)
    within <- c(within, list(kept))
  }
  times <- pieces(cutters, within)
  q <- qfit_table(s$res, foc, times, s$isCase, s$exposed, s$periods, sc$rule)
  record(sc$name, q, times, seq_len(nrow(q)) - 1, whole = TRUE)
}
write.csv(do.call(rbind, out), "expected_focus.csv", row.names = FALSE)
