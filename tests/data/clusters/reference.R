# Reference figures for the Turnbull and Besag-Newell cluster tests, worked in plain R from the
# methods' formulas (no cluster package): NY8_utm18 (Cases, POP8) and sids (SID74, BIR74) from
# tests/data/spdata, as points (the polygons' centroids by sf) and, for Turnbull, as polygons
# (queen contiguity rings by spdep::poly2nb).
#   Turnbull: the cluster of a location is the location and its nearest neighbours (or its rings)
#   until the population reaches R, the last one (or the last ring) counted with the share needed;
#   the statistic is the cluster's share-weighted cases; P = (c + 1)/(N + 1) with c the Poisson
#   runs (mean pop / total pop * total cases) whose statistic reaches the observed one.
#   Besag-Newell: the location and its nearest neighbours until the cases reach k, with every
#   neighbour at the distance of the last one taken; P = 1 - ppois(k - 1, pop * rate). The cluster
#   count test counts the runs (Poisson counts, redrawn while they sum below k; no rule for equal
#   distances) whose number of clusters with P <= alpha reaches the observed number.
# Run from this folder: Rscript reference.R   (needs r-cran-sf and r-cran-spdep; about a minute)
suppressMessages({
  library(sf)
  library(spdep)
})
set.seed(20261219)
runs <- 99999
alpha <- 0.05

read_layer <- function(name, cases, pop) {
  layer <- st_read(file.path("..", "spdata", paste0(name, ".shp")), quiet = TRUE)
  st_crs(layer) <- NA
  centre <- st_coordinates(st_centroid(st_geometry(layer)))
  list(layer = layer, x = centre[, 1], y = centre[, 2], cases = as.numeric(layer[[cases]]),
       pop = as.numeric(layer[[pop]]))
}

# Nearest-first order of every point from each, ties kept in index order (the test fixtures have
# none at the distances that decide).
orders <- function(d) {
  n <- length(d$x)
  lapply(seq_len(n), function(i) {
    d2 <- (d$x - d$x[i])^2 + (d$y - d$y[i])^2
    o <- order(d2, seq_len(n))
    list(ids = o[o != i], d2 = d2[o[o != i]])
  })
}

# A point joins whole while the population stays below R; a ring joins whole while it stays at or
# below R (the same weight, 1, where the two rules differ).
turnbull_cluster <- function(i, R, pop, next_groups) {
  taken <- if (R < pop[i]) R else pop[i]
  members <- i
  weights <- if (R < pop[i]) R / pop[i] else 1
  for (group in next_groups) {
    if (!(R > taken)) break
    w <- sum(pop[group])
    if (taken + w <= R) {
      members <- c(members, group); weights <- c(weights, rep(1, length(group))); taken <- taken + w
    } else {
      members <- c(members, group); weights <- c(weights, rep((R - taken) / w, length(group))); taken <- R
    }
  }
  list(members = members, weights = weights, complete = !(R > taken))
}

rings_of <- function(nb, i) {
  seen <- i; ring <- i; out <- list()
  repeat {
    nxt <- sort(setdiff(unique(unlist(nb[ring])), c(seen, 0L)))
    if (length(nxt) == 0) break
    out[[length(out) + 1]] <- nxt; seen <- c(seen, nxt); ring <- nxt
  }
  out
}

turnbull <- function(d, R, groups_of) {
  n <- length(d$pop)
  clusters <- lapply(seq_len(n), function(i) turnbull_cluster(i, R, d$pop, groups_of(i)))
  W <- matrix(0, n, n)
  for (i in seq_len(n)) W[i, clusters[[i]]$members] <- clusters[[i]]$weights
  observed <- as.vector(W %*% d$cases)
  mean <- d$pop / sum(d$pop) * sum(d$cases)
  reached <- numeric(n)
  chunk <- 10000
  done <- 0
  while (done < runs) {
    m <- min(chunk, runs - done)
    counts <- matrix(rpois(n * m, mean), nrow = n)
    # Reaching the observed statistic is decided on the real numbers: sums that differ only by the
    # rounding of the matrix product (which adds in another order than for the observed one) tie.
    reached <- reached + rowSums(W %*% counts >= observed - 1e-9 * pmax(1, observed))
    done <- done + m
  }
  list(clusters = clusters, observed = observed, p = (reached + 1) / (runs + 1))
}

write_turnbull <- function(t, file) {
  lines <- vapply(seq_along(t$observed), function(i) {
    c <- t$clusters[[i]]
    sprintf("%d,%s,%s,%d,%s", i - 1, sprintf("%.17g", t$observed[i]), sprintf("%.17g", t$p[i]),
            as.integer(c$complete),
            paste(sprintf("%d:%.17g", c$members - 1, c$weights), collapse = ";"))
  }, "")
  writeLines(c("object,statistic,p,complete,members", lines), file)
}

besag_newell <- function(d, k, ord) {
  n <- length(d$pop)
  rate <- sum(d$cases) / sum(d$pop)
  size <- integer(n); p <- numeric(n); members <- character(n)
  for (i in seq_len(n)) {
    cl <- i; cases <- d$cases[i]; pop <- d$pop[i]
    if (k > cases) {
      o <- ord[[i]]; j <- 1
      repeat {
        cl <- c(cl, o$ids[j]); cases <- cases + d$cases[o$ids[j]]; pop <- pop + d$pop[o$ids[j]]
        if (j == length(o$ids)) break
        j <- j + 1
        if (o$d2[j] != o$d2[j - 1] && !(k > cases)) break
      }
    }
    size[i] <- length(cl); p[i] <- 1 - ppois(k - 1, pop * rate); members[i] <- paste(cl - 1, collapse = ";")
  }
  observed_count <- sum(p <= alpha)
  # The cluster counts of the runs, location by location over each location's order.
  mean <- d$pop / sum(d$pop) * sum(d$cases)
  count_runs <- function(m) {
    counts <- matrix(rpois(n * m, mean), nrow = n)
    short <- which(colSums(counts) < k)
    while (length(short) > 0) {
      counts[, short] <- rpois(n * length(short), mean)
      short <- short[colSums(counts[, short, drop = FALSE]) < k]
    }
    significant <- numeric(m)
    for (i in seq_len(n)) {
      ids <- c(i, ord[[i]]$ids)
      cases <- counts[i, ]; pop <- rep(d$pop[i], m)
      open <- cases < k
      j <- 1
      while (any(open) && j <= length(ord[[i]]$ids)) {
        id <- ord[[i]]$ids[j]
        cases[open] <- cases[open] + counts[id, open]; pop[open] <- pop[open] + d$pop[id]
        open <- cases < k; j <- j + 1
      }
      significant <- significant + (1 - ppois(k - 1, pop * rate) <= alpha)
    }
    significant
  }
  reached <- 0; done <- 0
  while (done < runs) {
    m <- min(20000, runs - done)
    reached <- reached + sum(count_runs(m) >= observed_count)
    done <- done + m
  }
  list(size = size, p = p, members = members, count = observed_count, count_p = (reached + 1) / (runs + 1))
}

write_points <- function(d, file) {
  writeLines(c("x,y,cases,population", sprintf("%.17g,%.17g,%.17g,%.17g", d$x, d$y, d$cases, d$pop)), file)
}

sets <- list(list(name = "NY8_utm18", short = "ny8", cases = "Cases", pop = "POP8", R = 5000, k = 10),
             list(name = "sids", short = "sids", cases = "SID74", pop = "BIR74", R = 10000, k = 20))
summary_lines <- c("set,k,cluster_count,cluster_count_p")
for (s in sets) {
  d <- read_layer(s$name, s$cases, s$pop)
  write_points(d, sprintf("%s_points.csv", s$short))
  ord <- orders(d)
  t_points <- turnbull(d, s$R, function(i) as.list(ord[[i]]$ids))
  write_turnbull(t_points, sprintf("%s_turnbull_points_%d.csv", s$short, s$R))
  nb <- poly2nb(d$layer, queen = TRUE)
  t_rings <- turnbull(d, s$R, function(i) rings_of(nb, i))
  write_turnbull(t_rings, sprintf("%s_turnbull_rings_%d.csv", s$short, s$R))
  bn <- besag_newell(d, s$k, ord)
  writeLines(c("object,size,p,members", sprintf("%d,%d,%.17g,%s", seq_along(bn$size) - 1, bn$size, bn$p, bn$members)),
             sprintf("%s_besag_newell_%d.csv", s$short, s$k))
  summary_lines <- c(summary_lines, sprintf("%s,%d,%d,%.17g", s$short, s$k, bn$count, bn$count_p))
}
writeLines(summary_lines, "besag_newell_counts.csv")
