# The least-squares minima of the variogram model fit's criterion inside its bounds on variograms
# chosen to be hard for a search, written next to this script:
#   Rscript fit_profile_minima.R        (R with gstat, sp and quadprog; about 40 minutes on 6 cores)
#   Rscript fit_profile_minima.R steps  (fit_step_minima.txt, below; a few minutes)
# The empirical variograms (gstat::variogram on contiguous lags, or made here):
#   oxford   ELEV of gstat's oxford, all directions, 10 lags of 137 (m);
#   juracu   Cu of gstat's jura.pred, all directions, 10 lags of 0.3 (km);
#   sic97    rainfall of gstat's sic_obs (sic97), all directions, 12 lags of 14,300 (m);
#   narrow   0.1 Nug + 0.4 Sph(40) + 0.5 Sph(400) at 16 lags of 25 with noise (set.seed(134)):
#            two structures whose ranges are tenfold apart;
#   ramp     0.02 + 0.9 h / 400 with noise at 12 lags of 33.3: sills and ranges on their bounds;
#   aniso    0.1 Nug + 0.5 Sph(150) + 0.6 Exp(600 along 30 degrees, ratio 3) in four direction
#            classes centred on 0, 45, 90 and 135 degrees, 10 lags of 60, with noise.
# The criterion is the fit's own (see fit_minima.R): semivariances (less a held nugget, floored at 0)
# over the largest one, the weights 1, sqrt(N) / g*, 1 / g*^2, N, N / ln h (g* floored at 1e-12), the
# fit's bounds (a power structure's slope from min(1e-5, 1 / hmax) to 2 / hmax). Each minimum is the
# best of optim's L-BFGS-B (factr = 1, pgtol = 0) on the unit box of the bounds from a Halton set, the
# same set with ranges and ratios spread geometrically, uniform random points and the box's corners,
# and, where the nugget and the sills enter linearly (lag weights 1, 4 and 5, one direction class),
# from the best points of a fine profile over the ranges (a geometric grid of 2000 ranges for one
# structure, 150 x 150 for two), at each of which quadprog's solve.QP gives the nugget and sills
# inside their bounds; the best is polished again until it stops improving.
suppressPackageStartupMessages({ library(sp); library(gstat); library(parallel); library(quadprog) })

num <- function(x) sprintf("%.17g", x)

binTable <- function(pts, formula, lag, nlag) {
  bounds <- lag * (0:nlag)
  v <- variogram(formula, pts, boundaries = bounds, cutoff = max(bounds))
  rows <- NULL
  for (l in 1:nlag) {
    k <- which(v$dist > bounds[l] & v$dist <= bounds[l + 1])
    rows <- rbind(rows, if (length(k) == 1)
      data.frame(d = 0, l = l - 1, from = -pi / 2, to = pi / 2, np = v$np[k], dist = v$dist[k], gamma = v$gamma[k])
    else data.frame(d = 0, l = l - 1, from = -pi / 2, to = pi / 2, np = 0, dist = 0, gamma = 0))
  }
  rows$low <- lag * rows$l
  rows$high <- lag * (rows$l + 1)
  rows
}
# A variogram made from a model's values at lags of the given width: mean distances inside each lag,
# relative noise of the given size, pair counts between 30 and 900.
madeTable <- function(model, lag, nlag, centres, noise) {
  rows <- NULL
  for (d in seq_along(centres)) {
    theta <- centres[d] * pi / 180
    h <- lag * ((1:nlag) - 0.5 + runif(nlag, -0.2, 0.2))
    g <- model(h, theta) * (1 + noise * rnorm(nlag))
    from <- if (length(centres) == 1) -pi / 2 else theta - pi / 8
    to <- if (length(centres) == 1) pi / 2 else theta + pi / 8
    rows <- rbind(rows, data.frame(d = d - 1, l = 0:(nlag - 1), from = from, to = to,
                                   np = sample(30:900, nlag, replace = TRUE), dist = h, gamma = pmax(g, 0)))
  }
  rows$low <- lag * rows$l
  rows$high <- lag * (rows$l + 1)
  rows
}
sph <- function(h, a) ifelse(h >= a, 1, 1.5 * h / a - 0.5 * (h / a)^3)

data(oxford)
coordinates(oxford) <- ~XCOORD + YCOORD
data(jura)
coordinates(jura.pred) <- ~Xloc + Yloc
data(sic97)
set.seed(134)
variograms <- list(
  oxford = binTable(oxford, ELEV ~ 1, 137, 10),
  juracu = binTable(jura.pred, Cu ~ 1, 0.3, 10),
  sic97 = binTable(sic_obs, rainfall ~ 1, 14300, 12),
  narrow = madeTable(function(h, theta) 0.1 + 0.4 * sph(h, 40) + 0.5 * sph(h, 400), 25, 16, 0, 0.04),
  ramp = madeTable(function(h, theta) 0.02 + 0.9 * h / 400, 400 / 12, 12, 0, 0.03),
  aniso = madeTable(function(h, theta) {
    r <- h * sqrt(cos(theta - pi / 6)^2 + 9 * sin(theta - pi / 6)^2)
    0.1 + 0.5 * sph(h, 150) + 0.6 * (1 - exp(-3 * r / 600))
  }, 60, 10, c(0, 45, 90, 135), 0.05)
)

shape <- function(type, r, a) {
  s <- r / a
  inside <- s < 1
  if (type == 4) {
    f <- r^a
    return(list(f = f, dr = a * r^(a - 1), da = f * log(r)))
  }
  f <- switch(type, ifelse(inside, 1.5 * s - 0.5 * s^3, 1), 1 - exp(-3 * s), 1 - exp(-3 * s^2), NULL,
              ifelse(inside, 7 * s^2 - 8.75 * s^3 + 3.5 * s^5 - 0.75 * s^7, 1))
  ds <- switch(type, ifelse(inside, 1.5 - 1.5 * s^2, 0), 3 * exp(-3 * s), 6 * s * exp(-3 * s^2), NULL,
               ifelse(inside, 14 * s - 26.25 * s^2 + 17.5 * s^4 - 5.25 * s^6, 0))
  list(f = f, dr = ds / a, da = -ds * s / a)
}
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
  g <- g / max(g)
  hmin <- min(h); hmax <- max(h); gmin <- min(g)
  aniso <- length(unique(bins$d)) > 1
  two <- structures == 2
  power <- types == 4
  rangeBounds <- function(s) {
    if (power[s]) return(c(1e-05, 1.9))
    if (!two) return(c(hmin, 4 * hmax))
    if (s == 1) c(0.75 * hmax, 4.5 * hmax) else c(hmin, 1.5 * hmax)
  }
  cBounds <- function(s) if (power[s]) c(min(1e-05, 1 / hmax), 2 / hmax) else c(0.1, if (two) 3 else 2.25)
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
  # The nugget and sills at the best for the given ranges (weights that do not depend on the model,
  # one direction class): a least-squares problem inside their bounds, solved by quadprog.
  linear <- which(roles %in% c("c0", "c1", "c2"))
  ranges <- which(roles %in% c("a1", "a2"))
  profile <- function(a) {
    w <- switch(code, rep(1, length(h)), NULL, NULL, np, np / log(h))
    X <- sapply(roles[linear], function(role) {
      if (role == "c0") return(rep(1, length(h)))
      s <- as.integer(substr(role, 2, 2))
      shape(types[s], h, a[which(roles[ranges] == paste0("a", s))])$f
    })
    X <- matrix(X, nrow = length(h))
    D <- crossprod(X, w * X)
    D <- D + diag(1e-13 * max(1, sum(diag(D))), ncol(D))
    n <- length(linear)
    sol <- tryCatch(solve.QP(D, crossprod(X, w * g), cbind(diag(n), -diag(n)), c(L[linear], -U[linear]))$solution,
                    error = function(e) NULL)
    if (is.null(sol)) return(NULL)
    x <- numeric(length(roles)); x[ranges] <- a; x[linear] <- pmin(pmax(sol, L[linear]), U[linear])
    x
  }
  list(f = function(x) eval(x, FALSE), g = function(x) eval(x, TRUE), L = L, U = U, roles = roles,
       profile = if (!aniso && code %in% c(1, 4, 5)) profile else NULL, ranges = ranges, power = power,
       spread = which((roles == "a1" & !power[1]) | (roles == "a2" & !power[2]) | roles %in% c("k1", "k2")))
}

halton <- function(count, dims) {
  primes <- c(2, 3, 5, 7, 11, 13, 17, 19, 23)
  matrix(sapply(seq_len(dims), function(j) {
    b <- primes[j]
    sapply(seq_len(count), function(i) { f <- 1; r <- 0; while (i > 0) { f <- f / b; r <- r + f * (i %% b); i <- i %/% b }; r })
  }), nrow = count)
}

# Grid points of the profile over the ranges (geometric between positive bounds, even for a power
# structure's exponent) that are lowest among their grid neighbours, best first, in the unit box.
profileStarts <- function(pr, count) {
  r <- pr$ranges
  grid1 <- function(i, m) {
    lo <- pr$L[i]; hi <- pr$U[i]; u <- (0:(m - 1)) / (m - 1)
    if (pr$roles[i] %in% c("a1", "a2") && !pr$power[as.integer(substr(pr$roles[i], 2, 2))]) lo * (hi / lo)^u
    else lo + u * (hi - lo)
  }
  m <- if (length(r) == 1) 2000 else 150
  axes <- lapply(r, grid1, m = m)
  points <- as.matrix(expand.grid(axes))
  xs <- lapply(seq_len(nrow(points)), function(j) pr$profile(points[j, ]))
  values <- sapply(xs, function(x) if (is.null(x)) Inf else pr$f(x))
  dim(values) <- rep(m, length(r))
  lowest <- function(idx) {
    v <- values[matrix(idx, nrow = 1)]
    for (dd in seq_along(idx)) for (step in c(-1, 1)) {
      j <- idx; j[dd] <- j[dd] + step
      if (j[dd] >= 1 && j[dd] <= m && values[matrix(j, nrow = 1)] < v) return(FALSE)
    }
    TRUE
  }
  cells <- which(is.finite(values))
  cells <- cells[order(values[cells])]
  chosen <- c()
  for (cell in cells) {
    idx <- arrayInd(cell, dim(values))[1, ]
    if (lowest(idx)) chosen <- c(chosen, cell)
    if (length(chosen) >= count) break
  }
  chosen <- unique(c(chosen, head(cells, 4)))
  t(sapply(chosen, function(cell) (xs[[cell]] - pr$L) / ifelse(pr$U > pr$L, pr$U - pr$L, 1)))
}

minimum <- function(pr, starts) {
  n <- length(pr$L)
  width <- ifelse(pr$U > pr$L, pr$U - pr$L, 0)
  x <- function(u) pr$L + pmin(pmax(u, 0), 1) * width
  fu <- function(u) pr$f(x(u))
  gu <- function(u) pr$g(x(u)) * width
  local <- function(u0) optim(u0, fu, gu, method = "L-BFGS-B", lower = rep(0, n), upper = rep(1, n),
                              control = list(factr = 1, pgtol = 0, maxit = 20000))
  H <- halton(starts, n)
  G <- H
  for (i in pr$spread) {
    lo <- pr$L[i]; hi <- pr$U[i]
    G[, i] <- (lo * (hi / lo)^H[, i] - lo) / (hi - lo)
  }
  set.seed(n)
  corners <- as.matrix(expand.grid(rep(list(c(0, 1)), n)))
  U <- rbind(H, G, matrix(runif(starts * n), ncol = n), corners, 0.1 + 0.8 * corners)
  if (!is.null(pr$profile)) U <- rbind(profileStarts(pr, 12), U)
  best <- list(value = Inf)
  for (s in seq_len(nrow(U))) {
    r <- tryCatch(local(U[s, ]), error = function(e) list(value = Inf))
    if (r$value < best$value) best <- r
  }
  repeat {
    r <- local(best$par)
    if (!(r$value < best$value * (1 - 1e-15))) break
    best <- r
  }
  list(value = best$value, x = x(best$par))
}

cases <- list()
add <- function(v, structures, types, code, fitNugget = TRUE, nugget = 0)
  cases[[length(cases) + 1]] <<- list(v = v, structures = structures, types = types, code = code,
                                      fitNugget = fitNugget, nugget = nugget)
dialog <- c(1, 2, 3, 5)
# The issue's two: oxford with Gaussian then spherical and N weights, jura's copper with one spherical.
for (t1 in 1:5) for (t2 in 1:5) for (code in 1:5) add("oxford", 2, c(t1, t2), code)
for (type in 1:5) for (code in 1:5) add("oxford", 1, c(type, type), code)
for (type in 1:5) for (code in 1:4) add("juracu", 1, c(type, type), code)
for (t1 in 1:5) for (t2 in 1:5) add("juracu", 2, c(t1, t2), 4)
for (t1 in dialog) for (t2 in dialog) for (code in c(1, 3, 4)) add("sic97", 2, c(t1, t2), code)
for (type in 1:5) for (code in 1:5) add("sic97", 1, c(type, type), code)
for (t1 in dialog) for (t2 in dialog) for (code in c(1, 4, 5)) add("narrow", 2, c(t1, t2), code)
for (p in list(c(1, 1), c(3, 1), c(1, 3), c(2, 5))) for (code in 2:3) add("narrow", 2, p, code)
add("narrow", 2, c(1, 1), 4, FALSE, 0.05)
for (type in 1:5) for (code in 1:5) add("ramp", 1, c(type, type), code)
for (p in list(c(1, 1), c(1, 2), c(5, 3))) for (code in c(1, 4)) add("ramp", 2, p, code)
for (type in 1:5) for (code in 1:5) add("aniso", 1, c(type, type), code)
i <- 0
for (t1 in 1:5) for (t2 in 1:5) { add("aniso", 2, c(t1, t2), i %% 5 + 1); i <- i + 1 }
add("aniso", 2, c(1, 2), 4, FALSE, 0.1)

# With the argument "steps": the variograms of fit_step_variograms.txt instead (random anisotropic
# variograms, a nugget, a spherical and an anisotropic exponential structure with 6 % noise, drawn
# by a generator of the tests' own: those on which a search without one step of the fit, the local
# search from the simplex's point or from the spread starts, stopped above the minimum), into
# fit_step_minima.txt.
outName <- "fit_profile_minima.txt"
if ("steps" %in% commandArgs(trailingOnly = TRUE)) {
  rows <- read.table("fit_step_variograms.txt", comment.char = "#",
                     col.names = c("bin", "name", "d", "l", "from", "to", "low", "high", "np", "dist", "gamma"))
  variograms <- lapply(split(rows, rows$name), function(b) b[, c("d", "l", "from", "to", "np", "dist", "gamma", "low", "high")])
  variograms <- variograms[unique(rows$name)]
  cases <- list()
  add("point1", 2, c(3, 3), 3)
  add("point2", 2, c(3, 5), 3)
  add("spread1", 2, c(2, 1), 4)
  add("spread2", 2, c(5, 1), 4)
  outName <- "fit_step_minima.txt"
}

startsFor <- function(n) c(50, 60, 80, 100, 100, 200, 250, 300, 300)[n]
results <- mclapply(cases, function(cs) {
  pr <- problem(variograms[[cs$v]], cs$structures, cs$types, cs$code, cs$fitNugget, cs$nugget)
  m <- minimum(pr, startsFor(length(pr$L)))
  list(value = m$value, x = m$x, roles = pr$roles)
}, mc.cores = 6, mc.preschedule = FALSE)

f <- file(outName, open = "w")
writeLines("# bin variogram direction lag from to low high np dist gamma  (angles in radians ccw from east)", f)
for (name in names(variograms)) {
  b <- variograms[[name]]
  writeLines(paste("bin", name, b$d, b$l, num(b$from), num(b$to), num(b$low), num(b$high), b$np, num(b$dist), num(b$gamma)), f)
}
writeLines("# case variogram structures type1 type2 lagweight fitnugget nugget minimum [role=value ...]", f)
for (i in seq_along(cases)) {
  cs <- cases[[i]]; r <- results[[i]]
  writeLines(paste("case", cs$v, cs$structures, cs$types[1], cs$types[2], cs$code, as.integer(cs$fitNugget), num(cs$nugget),
                   num(r$value), paste(paste0(r$roles, "=", num(r$x)), collapse = " ")), f)
}
close(f)
