# The least-squares minima of the variogram model fit's criterion inside its bounds, written next to
# this script, with jura_cd.txt, the points of the first variogram below:
#   Rscript fit_minima.R            (R with gstat and sp, Debian r-cran-gstat; about 25 minutes on 4 cores)
# Four empirical variograms through gstat::variogram on contiguous lags:
#   jura      Cd of gstat's jura.pred, all directions, 10 lags of 0.333731 (km);
#   field     a Gaussian field drawn at 150 points of a 1000 m square (set.seed(128), the Cholesky
#             factor of the covariance of 0.3 Nug + 0.5 Sph(180) + 0.7 Exp(range 600, that is gstat's
#             Exp(200))), all directions, 12 lags of 50 m;
#   field4    the same field's values in four direction classes of 45 degrees centred on 0, 45, 90
#             and 135 degrees counter-clockwise from east, 10 lags of 60 m;
#   meuse4    log(zinc) of sp's meuse in the same four classes, 12 lags of 100 m.
# For each case (structures, types, lag weight, nugget fitted or held at a value) the fit's own
# criterion: semivariances (less a held nugget, floored at 0) over the largest one, the weights
# 1, sqrt(N) / g*, 1 / g*^2, N, N / ln h with g* floored at 1e-12, the parameter layout and bounds of
# the fit (ranges in distance units, angles in radians counter-clockwise from east, ratio k of the
# largest to the smallest range), minimised by optim(method = "L-BFGS-B", factr = 1, pgtol = 0) on
# the unit box from five sets of starts (a Halton set, the same with ranges and ratios spread
# geometrically, uniform random points, the box's corners and the corners of the box shrunk by a
# tenth), the best
# then polished again until it stops improving (the gradient of the criterion is written out and checked
# against central differences). Every figure is printed with 17 significant digits.
suppressPackageStartupMessages({ library(sp); library(gstat); library(parallel) })

num <- function(x) sprintf("%.17g", x)

# --- the empirical variograms -------------------------------------------------------------------
# One row per direction class and lag (direction-major), pair count 0 where gstat gives no row.
binTable <- function(pts, formula, lag, nlag, centres) {
  bounds <- lag * (0:nlag)
  rows <- NULL
  for (d in seq_along(centres)) {
    if (is.na(centres[d])) {
      v <- variogram(formula, pts, boundaries = bounds, cutoff = max(bounds))
      from <- -pi / 2; to <- pi / 2
    } else {
      v <- variogram(formula, pts, boundaries = bounds, cutoff = max(bounds),
                     alpha = (90 - centres[d]) %% 180, tol.hor = 22.5)
      from <- (centres[d] - 22.5) * pi / 180; to <- (centres[d] + 22.5) * pi / 180
    }
    for (l in 1:nlag) {
      k <- which(v$dist > bounds[l] & v$dist <= bounds[l + 1])
      if (length(k) == 1) {
        rows <- rbind(rows, data.frame(d = d - 1, l = l - 1, from = from, to = to, np = v$np[k], dist = v$dist[k], gamma = v$gamma[k]))
      } else {
        rows <- rbind(rows, data.frame(d = d - 1, l = l - 1, from = from, to = to, np = 0, dist = 0, gamma = 0))
      }
    }
  }
  rows$low <- lag * rows$l
  rows$high <- lag * (rows$l + 1)
  rows
}

data(jura)
jura <- jura.pred
f <- file("jura_cd.txt", open = "w")
writeLines("# Xloc Yloc Cd  (jura.pred of package gstat, km and mg/kg)", f)
writeLines(paste(num(jura$Xloc), num(jura$Yloc), num(jura$Cd)), f)
close(f)
# No pair within 1e-7 of a lag boundary: the program's lags and gstat's agree.
d <- as.vector(dist(cbind(jura$Xloc, jura$Yloc)))
stopifnot(min(abs(outer(d, 0.333731 * (0:10), "-"))) > 1e-7)
coordinates(jura) <- ~Xloc + Yloc

set.seed(128)
n <- 150
xy <- cbind(runif(n, 0, 1000), runif(n, 0, 1000))
dd <- as.matrix(dist(xy))
sph <- function(h, a) ifelse(h >= a, 0, 1 - 1.5 * h / a + 0.5 * (h / a)^3)
C <- 0.3 * diag(n) + 0.5 * sph(dd, 180) + 0.7 * exp(-3 * dd / 600)
field <- data.frame(x = xy[, 1], y = xy[, 2], z = as.vector(t(chol(C)) %*% rnorm(n)))
coordinates(field) <- ~x + y

data(meuse)
meuse$lz <- log(meuse$zinc)
coordinates(meuse) <- ~x + y

four <- c(0, 45, 90, 135)
variograms <- list(
  jura = binTable(jura, Cd ~ 1, 0.333731, 10, NA),
  field = binTable(field, z ~ 1, 50, 12, NA),
  field4 = binTable(field, z ~ 1, 60, 10, four),
  meuse4 = binTable(meuse, lz ~ 1, 100, 12, four)
)

# --- the criterion ------------------------------------------------------------------------------
# A structure's share f at reduced distance r and range (or exponent) a, with df/dr and df/da.
shape <- function(type, r, a) {
  s <- r / a
  inside <- s < 1
  if (type == 4) {
    f <- r^a
    return(list(f = f, dr = a * r^(a - 1), da = f * log(r)))
  }
  f <- switch(type,
              ifelse(inside, 1.5 * s - 0.5 * s^3, 1),
              1 - exp(-3 * s),
              1 - exp(-3 * s^2),
              NULL,
              ifelse(inside, 7 * s^2 - 8.75 * s^3 + 3.5 * s^5 - 0.75 * s^7, 1))
  ds <- switch(type,
               ifelse(inside, 1.5 - 1.5 * s^2, 0),
               3 * exp(-3 * s),
               6 * s * exp(-3 * s^2),
               NULL,
               ifelse(inside, 14 * s - 26.25 * s^2 + 17.5 * s^4 - 5.25 * s^6, 0))
  list(f = f, dr = ds / a, da = -ds * s / a)
}
# Reduced distance h sqrt(cos^2 + k^2 sin^2) of the angle between lag and structure (h when k <= 1),
# with its derivatives in phi and k.
reduced <- function(h, theta, phi, k) {
  if (!(k > 1)) return(list(r = h, dphi = 0 * h, dk = 0 * h))
  co <- cos(theta - phi); si <- sin(theta - phi)
  R <- sqrt(co^2 + k^2 * si^2)
  list(r = h * R, dphi = -h * (k^2 - 1) * si * co / R, dk = h * k * si^2 / R)
}

problem <- function(bins, structures, types, code, fitNugget, nugget) {
  use <- bins[bins$np > 0 & bins$dist > 0, ]
  h <- use$dist; np <- use$np; theta <- 0.5 * (use$from + use$to)
  g <- use$gamma
  if (!fitNugget) g <- g - nugget
  g <- pmax(g, 0)
  scale <- max(g)
  g <- g / scale
  hmin <- min(h); hmax <- max(h); gmin <- min(g)
  aniso <- length(unique(bins$d)) > 1
  two <- structures == 2
  power <- types == 4
  rangeBounds <- function(s) {
    if (power[s]) return(c(1e-05, 1.9))
    if (!two) return(c(hmin, 4 * hmax))
    if (s == 1) c(0.75 * hmax, 4.5 * hmax) else c(hmin, 1.5 * hmax)
  }
  cBounds <- function(s) if (power[s]) c(1e-05, 2 / hmax) else c(0.1, if (two) 3 else 2.25)
  kMax <- if (two) 50 else 20
  roles <- if (!two) { if (aniso) c("a1", "phi1", "k1", "c1") else c("a1", "c1") } else {
    if (aniso) c("a1", "a2", "c1", "c2", "phi1", "k1", "phi2", "k2") else c("a1", "a2", "c1", "c2") }
  if (fitNugget) roles <- c(roles, "c0")
  L <- U <- numeric(length(roles))
  for (i in seq_along(roles)) {
    b <- switch(roles[i], a1 = rangeBounds(1), a2 = rangeBounds(2), c1 = cBounds(1), c2 = cBounds(2),
                phi1 = , phi2 = c(0, 3.1315926535897933), k1 = , k2 = c(1, kMax),
                c0 = c(0, if (any(power[seq_len(structures)])) 2 * gmin else 1))
    L[i] <- b[1]; U[i] <- b[2]
  }
  # The criterion and its gradient at x.
  eval <- function(x, gradient) {
    p <- list(c0 = 0, a1 = 0, phi1 = 0, k1 = 1, c1 = 0, a2 = 0, phi2 = 0, k2 = 1, c2 = 0)
    for (i in seq_along(roles)) p[[roles[i]]] <- x[i]
    dm <- list(c0 = rep(1, length(h)))
    model <- p$c0
    for (s in seq_len(structures)) {
      q <- function(v) p[[paste0(v, s)]]
      red <- reduced(h, theta, q("phi"), q("k"))
      sh <- shape(types[s], red$r, q("a"))
      model <- model + q("c") * sh$f
      dm[[paste0("c", s)]] <- sh$f
      dm[[paste0("a", s)]] <- q("c") * sh$da
      dm[[paste0("phi", s)]] <- q("c") * sh$dr * red$dphi
      dm[[paste0("k", s)]] <- q("c") * sh$dr * red$dk
    }
    model[h < 1e-06] <- 0
    floored <- pmax(model, 1e-12)
    w <- switch(code, rep(1, length(h)), sqrt(np) / floored, 1 / floored^2, np, np / log(h))
    residual <- g - model
    if (!gradient) return(sum(w * residual^2))
    dw <- switch(code, 0, -sqrt(np) / floored^2, -2 / floored^3, 0, 0) * (model > 1e-12)
    outer <- dw * residual^2 - 2 * w * residual
    outer[h < 1e-06] <- 0
    sapply(roles, function(role) sum(outer * dm[[role]]))
  }
  list(f = function(x) eval(x, FALSE), g = function(x) eval(x, TRUE), L = L, U = U, roles = roles,
       spread = which((roles == "a1" & !power[1]) | (roles == "a2" & !power[2]) | roles %in% c("k1", "k2")))
}

halton <- function(count, dims) {
  primes <- c(2, 3, 5, 7, 11, 13, 17, 19, 23)
  matrix(sapply(seq_len(dims), function(j) {
    b <- primes[j]
    sapply(seq_len(count), function(i) { f <- 1; r <- 0; while (i > 0) { f <- f / b; r <- r + f * (i %% b); i <- i %/% b }; r })
  }), nrow = count)
}

minimum <- function(pr, starts) {
  n <- length(pr$L)
  x <- function(u) pr$L + pmin(pmax(u, 0), 1) * (pr$U - pr$L)
  fu <- function(u) pr$f(x(u))
  gu <- function(u) pr$g(x(u)) * (pr$U - pr$L)
  local <- function(u0) optim(u0, fu, gu, method = "L-BFGS-B", lower = rep(0, n), upper = rep(1, n),
                              control = list(factr = 1, pgtol = 0, maxit = 20000))
  # Five sets of starts: a Halton set, the same set with the ranges and ratios spread
  # geometrically between their bounds, uniform random points, the corners of the box and the
  # corners of the box shrunk by a tenth of each side.
  H <- halton(starts, n)
  G <- H
  for (i in pr$spread) {
    lo <- pr$L[i]; hi <- pr$U[i]
    G[, i] <- (lo * (hi / lo)^H[, i] - lo) / (hi - lo)
  }
  set.seed(n)
  corners <- as.matrix(expand.grid(rep(list(c(0, 1)), n)))
  U <- rbind(H, G, matrix(runif(starts * n), ncol = n), corners, 0.1 + 0.8 * corners)
  best <- list(value = Inf)
  for (s in seq_len(nrow(U))) {
    r <- local(U[s, ])
    if (r$value < best$value) best <- r
  }
  repeat {
    r <- local(best$par)
    if (!(r$value < best$value * (1 - 1e-15))) break
    best <- r
  }
  list(value = best$value, x = pr$L + best$par * (pr$U - pr$L))
}

# --- the cases ----------------------------------------------------------------------------------
cases <- list()
add <- function(v, structures, types, code, fitNugget = TRUE, nugget = 0)
  cases[[length(cases) + 1]] <<- list(v = v, structures = structures, types = types, code = code,
                                      fitNugget = fitNugget, nugget = nugget)
# One structure: every type with every lag weight (N / ln h needs lags above 1: not on jura's km).
for (type in 1:5) {
  for (code in 1:4) add("jura", 1, c(type, type), code)
  for (code in 1:5) add("field", 1, c(type, type), code)
  add("jura", 1, c(type, type), 1, FALSE, 0.3)
  add("field", 1, c(type, type), 5, FALSE, 0.25)
  for (code in c(1, 4)) add("field4", 1, c(type, type), code)
  add("meuse4", 1, c(type, type), 2)
  add("meuse4", 1, c(type, type), 3, FALSE, 0.05)
}
# Two structures: every ordered pair with lag weights 1 and 4, and each lag weight on a few pairs.
for (t1 in 1:5) for (t2 in 1:5) {
  add("field", 2, c(t1, t2), 1)
  add("jura", 2, c(t1, t2), 4)
}
pairs <- list(c(1, 2), c(2, 5), c(3, 1), c(4, 3), c(5, 5))
for (p in pairs) {
  for (code in c(2, 3, 5)) add("field", 2, p, code)
  add("field", 2, p, 5, FALSE, 0.2)
  add("jura", 2, p, 3, FALSE, 0.3)
}
for (p in list(c(1, 2), c(2, 1), c(3, 5), c(1, 4))) {
  add("field4", 2, p, 1)
  add("meuse4", 2, p, 4)
}
add("meuse4", 2, c(5, 2), 1, FALSE, 0.05)

startsFor <- function(n) c(50, 100, 200, 300, 300, 300, 300, 1000, 1000)[n]
results <- mclapply(cases, function(cs) {
  pr <- problem(variograms[[cs$v]], cs$structures, cs$types, cs$code, cs$fitNugget, cs$nugget)
  # The gradient agrees with central differences at a point inside the box.
  x0 <- pr$L + (0.3 + 0.4 * halton(1, length(pr$L))[1, ]) * (pr$U - pr$L)
  numeric <- sapply(seq_along(x0), function(i) {
    e <- 1e-6 * (pr$U[i] - pr$L[i]); up <- x0; down <- x0; up[i] <- up[i] + e; down[i] <- down[i] - e
    (pr$f(up) - pr$f(down)) / (2 * e) })
  stopifnot(all(abs(pr$g(x0) - numeric) <= 1e-5 * (abs(numeric) + pr$f(x0) / (pr$U - pr$L))))
  m <- minimum(pr, startsFor(length(pr$L)))
  list(value = m$value, x = m$x, roles = pr$roles)
}, mc.cores = 4, mc.preschedule = FALSE)

f <- file("fit_minima.txt", open = "w")
writeLines("# bin variogram direction lag from to low high np dist gamma  (gstat::variogram; angles in radians ccw from east)", f)
for (name in names(variograms)) {
  b <- variograms[[name]]
  writeLines(paste("bin", name, b$d, b$l, num(b$from), num(b$to), num(b$low), num(b$high), b$np, num(b$dist), num(b$gamma)), f)
}
writeLines("# case variogram structures type1 type2 lagweight fitnugget nugget minimum [role=value ...]", f)
writeLines("#   (minimum of the criterion in the fit's normalised units; parameters at the minimum, ranges in", f)
writeLines("#    distance units, contributions and nugget over the largest semivariance)", f)
for (i in seq_along(cases)) {
  cs <- cases[[i]]; r <- results[[i]]
  writeLines(paste("case", cs$v, cs$structures, cs$types[1], cs$types[2], cs$code, as.integer(cs$fitNugget), num(cs$nugget),
                   num(r$value), paste(paste0(r$roles, "=", num(r$x)), collapse = " ")), f)
}
close(f)
