# Reference mixed-model fits from R's lme4, nlme and MASS on their own public data sets.
# Run from the repository root: Rscript tests/data/mixed/mixed.R > tests/data/mixed/mixed.txt
# It also writes the data as dBASE tables (sleepstudy.dbf, orthodont.dbf, bacteria.dbf, epil.dbf)
# and the trust-region systems (written into mixed.txt as "tr" lines).
# Output: "case <name>" starts a case, then lines "<key> <values...>". Random coefficients are
# written subject by subject ("ranef" holds m * q values); means follow the data rows.
# Covariance parameters are sigma2 G in the order (0,0), (0,1), ..., (1,1), ..., then sigma2.
suppressMessages({ library(lme4); library(nlme); library(MASS); library(foreign) })
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
line <- function(key, x) cat(key, " ", num(x), "\n", sep = "")
cat("# R", paste(R.version$major, R.version$minor, sep = "."), " lme4", as.character(packageVersion("lme4")),
    " nlme", as.character(packageVersion("nlme")), " MASS", as.character(packageVersion("MASS")), "\n")

dir <- "tests/data/mixed"
sleep <- data.frame(Reaction = sleepstudy$Reaction, Days = sleepstudy$Days,
                    Subject = as.integer(as.character(sleepstudy$Subject)))
write.dbf(sleep, file.path(dir, "sleepstudy.dbf"))
Orth <- as.data.frame(nlme::Orthodont)
ortho <- data.frame(distance = Orth$distance, age = Orth$age, Male = as.integer(Orth$Sex == "Male"),
                    Subject = as.integer(factor(as.character(Orth$Subject), levels = unique(as.character(Orth$Subject)))))
write.dbf(ortho, file.path(dir, "orthodont.dbf"))
bact <- data.frame(y = as.integer(MASS::bacteria$y == "y"), trt = as.integer(MASS::bacteria$trt) - 1L,
                   week = MASS::bacteria$week, ID = as.integer(MASS::bacteria$ID))
write.dbf(bact, file.path(dir, "bacteria.dbf"))
ep <- data.frame(y = MASS::epil$y, lbase = MASS::epil$lbase, trt = as.integer(MASS::epil$trt == "progabide"),
                 lage = MASS::epil$lage, V4 = MASS::epil$V4, subject = MASS::epil$subject)
write.dbf(ep, file.path(dir, "epil.dbf"))

# Observed information of (sigma2 G, sigma2) written out with the dense N x N matrices of the whole
# data set: REML by the projection P, ML profiled over beta by the Schur complement.
observedSE <- function(X, Z, y, groups, Gamma, sigma2, D, reml, W = rep(1, length(y))) {
  blocks <- split(seq_along(y), groups)
  n <- length(y)
  Sigma <- matrix(0, n, n)
  Dfull <- lapply(D, function(d) matrix(0, n, n))
  for (b in blocks) {
    Zb <- Z[b, , drop = FALSE]
    Sigma[b, b] <- Zb %*% Gamma %*% t(Zb) + sigma2 * diag(W[b], length(b))
    for (k in seq_along(D)) Dfull[[k]][b, b] <- if (is.null(D[[k]])) diag(W[b], length(b)) else Zb %*% D[[k]] %*% t(Zb)
  }
  Si <- solve(Sigma)
  XSX <- t(X) %*% Si %*% X
  beta <- solve(XSX, t(X) %*% Si %*% y)
  r <- y - X %*% beta
  K <- length(D)
  info <- matrix(0, K, K)
  P <- Si - Si %*% X %*% solve(XSX) %*% t(X) %*% Si
  for (k in 1:K) for (l in 1:K) {
    if (reml) {
      info[k, l] <- -0.5 * sum(diag(P %*% Dfull[[k]] %*% P %*% Dfull[[l]])) +
        as.numeric(t(y) %*% P %*% Dfull[[k]] %*% P %*% Dfull[[l]] %*% P %*% y)
    } else {
      bk <- t(X) %*% Si %*% Dfull[[k]] %*% Si %*% r
      bl <- t(X) %*% Si %*% Dfull[[l]] %*% Si %*% r
      info[k, l] <- -0.5 * sum(diag(Si %*% Dfull[[k]] %*% Si %*% Dfull[[l]])) +
        as.numeric(t(r) %*% Si %*% Dfull[[k]] %*% Si %*% Dfull[[l]] %*% Si %*% r) -
        as.numeric(t(bk) %*% solve(XSX, bl))
    }
  }
  sqrt(diag(solve(info)))
}
# Derivative directions of Gamma for the covariance parameters in their order.
unstructuredD <- function(q) {
  out <- list()
  for (k in 1:q) for (l in k:q) { d <- matrix(0, q, q); d[k, l] <- 1; d[l, k] <- 1; out[[length(out) + 1]] <- d }
  c(out, list(NULL))
}
blockD <- function(q, blocks) {
  out <- lapply(blocks, function(cols) { d <- matrix(0, q, q); for (j in cols) d[j, j] <- 1; d })
  c(out, list(NULL))
}

lmerCase <- function(name, formula, data, vc, subject) {
  for (reml in c(FALSE, TRUE)) {
    fit <- lmer(formula, data = data, REML = reml,
                control = lmerControl(optimizer = "bobyqa", optCtrl = list(rhobeg = 0.1, rhoend = 1e-12, maxfun = 1e5)))
    cat("case ", name, if (reml) "_reml" else "_ml", "\n", sep = "")
    X <- getME(fit, "X")
    Zt <- getME(fit, "Zt")
    s2 <- sigma(fit)^2
    # The per-subject random design: the columns of the subject's own block of Z.
    Zs <- cbind(1, data$Days)
    vcv <- VarCorr(fit)
    if (vc) Gamma <- diag(c(vcv[[1]][1, 1], vcv[[2]][1, 1])) else Gamma <- vcv[[1]][1:2, 1:2]
    pars <- if (vc) c(Gamma[1, 1], Gamma[2, 2], s2) else c(Gamma[1, 1], Gamma[1, 2], Gamma[2, 2], s2)
    line("beta", fixef(fit))
    line("sebeta", sqrt(diag(as.matrix(vcov(fit)))))
    line("covpar", pars)
    line("objective", if (reml) REMLcrit(fit) else deviance(fit))
    re <- ranef(fit)
    rr <- as.matrix(re[[1]])
    line("ranef", t(rr))
    line("marginal", predict(fit, re.form = NA))
    line("conditional", fitted(fit))
    D <- if (vc) blockD(2, list(1, 2)) else unstructuredD(2)
    line("secovpar", observedSE(X, Zs, data$Reaction, data[[subject]], Gamma, s2, D, reml))
    # The objective at fixed relative covariance factors theta.
    dev <- lmer(formula, data = data, REML = reml, devFunOnly = TRUE)
    thetas <- if (vc) list(c(1, 0.2), c(0.5, 0.05), c(0, 0.3)) else list(c(1, 0.1, 0.2), c(0.5, -0.3, 0.05), c(2, 0, 0))
    for (th in thetas) line("theta", c(th, dev(th)))
  }
}
lmerCase("sleep_us", Reaction ~ Days + (Days | Subject), sleep, FALSE, "Subject")
lmerCase("sleep_vc", Reaction ~ Days + (1 | Subject) + (0 + Days | Subject), sleep, TRUE, "Subject")

# Orthodont: an unstructured intercept and slope in age by lmer, and a grouped structure by nlme:
# the intercept alone, and the two slopes of age by sex sharing one variance (pdBlocked of pdIdent).
ortho$a <- ortho$age - 11
ortho$aM <- ortho$a * ortho$Male
ortho$aF <- ortho$a * (1 - ortho$Male)
for (reml in c(FALSE, TRUE)) {
  fit <- lmer(distance ~ a + Male + (a | Subject), data = ortho, REML = reml,
              control = lmerControl(optimizer = "bobyqa", optCtrl = list(rhobeg = 0.1, rhoend = 1e-12, maxfun = 1e5)))
  cat("case ortho_us", if (reml) "_reml" else "_ml", "\n", sep = "")
  vcv <- VarCorr(fit)[[1]]
  s2 <- sigma(fit)^2
  line("beta", fixef(fit))
  line("sebeta", sqrt(diag(as.matrix(vcov(fit)))))
  line("covpar", c(vcv[1, 1], vcv[1, 2], vcv[2, 2], s2))
  line("objective", if (reml) REMLcrit(fit) else deviance(fit))
  line("ranef", t(as.matrix(ranef(fit)[[1]])))
  line("marginal", predict(fit, re.form = NA))
  line("conditional", fitted(fit))
  X <- getME(fit, "X")
  line("secovpar", observedSE(X, cbind(1, ortho$a), ortho$distance, ortho$Subject, vcv[1:2, 1:2], s2,
                              unstructuredD(2), reml))
}
for (reml in c(FALSE, TRUE)) {
  fit <- lme(distance ~ a + Male, data = ortho, method = if (reml) "REML" else "ML",
             random = list(Subject = pdBlocked(list(pdIdent(~1), pdIdent(~ 0 + aM + aF)))),
             control = lmeControl(msMaxIter = 500, msTol = 1e-14, tolerance = 1e-12, niterEM = 100))
  cat("case ortho_grouped", if (reml) "_reml" else "_ml", "\n", sep = "")
  s2 <- fit$sigma^2
  G <- as.matrix(pdMatrix(fit$modelStruct$reStruct)[[1]]) * s2
  line("beta", fixef(fit))
  line("sebeta", sqrt(diag(fit$varFix)))
  line("covpar", c(G[1, 1], G[2, 2], G[3, 3], s2))
  line("objective", -2 * as.numeric(logLik(fit)))
  re <- as.matrix(ranef(fit))
  line("ranef", t(re[as.character(sort(unique(ortho$Subject))), ]))
  line("marginal", fitted(fit, level = 0))
  line("conditional", fitted(fit, level = 1))
  X <- model.matrix(~ a + Male, ortho)
  line("secovpar", observedSE(X, cbind(1, ortho$aM, ortho$aF), ortho$distance, ortho$Subject, G, s2,
                              blockD(3, list(1, 2:3)), reml))
}

# Penalised quasi-likelihood: the fixed point of the linearised fits. The dispersion types by
# MASS::glmmPQL (ML) and by the same loop with REML; the fixed-scale types by the loop of nlme::lme
# with varFixed weights and sigma fixed at 1.
pql <- function(formula, data, family, id, reml, fixedScale) {
  fit0 <- glm(formula, family = family, data = data)
  eta <- fit0$linear.predictors
  for (it in 1:200) {
    mu <- family$linkinv(eta)
    mu.eta <- family$mu.eta(eta)
    data$zz <- eta + (data$y - mu) / mu.eta
    data$invw <- family$variance(mu) / mu.eta^2
    ctrl <- lmeControl(msMaxIter = 500, msTol = 1e-14, tolerance = 1e-12, niterEM = 100)
    if (fixedScale) ctrl$sigma <- 1
    fit <- lme(update(formula, zz ~ .), random = as.formula(paste("~ 1 |", id)), data = data,
               weights = varFixed(~ invw), method = if (reml) "REML" else "ML", control = ctrl)
    etaNew <- fitted(fit, level = 1)
    if (max(abs(etaNew - eta)) < 1e-12) break
    eta <- etaNew
  }
  fit
}
# nlme's REML with sigma fixed maximises a criterion of its own (on bacteria's final working data
# its optimum is G = 1.149 where the restricted likelihood with a known scale,
# log|V| + log|X'V^-1 X| + r'V^-1 r, has its minimum at G = 1.110), so the fixed-scale REML loop
# minimises that criterion itself, with dense matrices, for the random intercept's variance.
pqlKnownScaleREML <- function(formula, data, family, id) {
  fit0 <- glm(formula, family = family, data = data)
  eta <- fit0$linear.predictors
  X <- model.matrix(formula, data)
  blocks <- split(seq_len(nrow(data)), data[[id]])
  # Per subject V = W + g 1 1': V^-1 a = a / w - (1/w) g (1'a/w) / (1 + g sum 1/w).
  solveAt <- function(g, z, w) {
    logdet <- 0; XVX <- 0; XVz <- 0
    for (b in blocks) {
      u <- 1 / w[b]; k <- g / (1 + g * sum(u))
      Xb <- X[b, , drop = FALSE]
      VX <- Xb * u - outer(u, colSums(Xb * u)) * k
      Vz <- z[b] * u - u * sum(z[b] * u) * k
      logdet <- logdet + sum(log(w[b])) + log(1 + g * sum(u))
      XVX <- XVX + t(Xb) %*% VX
      XVz <- XVz + t(Xb) %*% Vz
    }
    beta <- solve(XVX, XVz)
    r <- z - X %*% beta
    Q <- 0; ranef <- numeric(0)
    for (b in blocks) {
      u <- 1 / w[b]; k <- g / (1 + g * sum(u))
      Vr <- r[b] * u - u * sum(r[b] * u) * k
      Q <- Q + sum(r[b] * Vr)
      ranef <- c(ranef, g * sum(Vr))
    }
    list(crit = as.numeric(logdet + determinant(XVX)$modulus + Q), beta = beta, XVX = XVX,
         ranef = setNames(ranef, names(blocks)))
  }
  for (it in 1:200) {
    mu <- family$linkinv(eta)
    mu.eta <- family$mu.eta(eta)
    z <- eta + (data$y - mu) / mu.eta
    w <- family$variance(mu) / mu.eta^2
    g <- optimize(function(g) solveAt(g, z, w)$crit, c(1e-6, 20), tol = 1e-14)$minimum
    s <- solveAt(g, z, w)
    etaNew <- as.numeric(X %*% s$beta) + s$ranef[as.character(data[[id]])]
    if (max(abs(etaNew - eta)) < 1e-12) break
    eta <- etaNew
  }
  list(beta = s$beta, sebeta = sqrt(diag(solve(s$XVX))), covpar = c(g, 1), ranef = s$ranef, eta = etaNew)
}
pqlCase <- function(name, formula, data, family, id) {
  for (fixedScale in c(TRUE, FALSE)) for (reml in c(FALSE, TRUE)) {
    if (fixedScale && reml) {
      k <- pqlKnownScaleREML(formula, data, family, id)
      cat("case ", name, "_fixed_reml\n", sep = "")
      line("beta", k$beta)
      line("sebeta", k$sebeta)
      line("covpar", k$covpar)
      line("ranef", k$ranef)
      line("eta", k$eta)
      next
    }
    fit <- pql(formula, data, family, id, reml, fixedScale)
    cat("case ", name, if (fixedScale) "_fixed" else "_dispersion", if (reml) "_reml" else "_ml", "\n", sep = "")
    s2 <- fit$sigma^2
    line("beta", fixef(fit))
    line("sebeta", sqrt(diag(fit$varFix)))
    line("covpar", c(as.numeric(getVarCov(fit)), if (fixedScale) 1 else s2))
    line("ranef", ranef(fit)[, 1])
    line("eta", fitted(fit, level = 1))
    if (!fixedScale && !reml) {
      ref <- suppressMessages(glmmPQL(formula, random = as.formula(paste("~ 1 |", id)), family = family,
                                      data = data, verbose = FALSE, niter = 200,
                                      control = lmeControl(msTol = 1e-14, tolerance = 1e-12)))
      line("glmmpql_beta", fixef(ref))
    }
  }
}
bact$wk2 <- as.integer(bact$week > 2)
bact$drug <- as.integer(bact$trt == 1)
bact$drugplus <- as.integer(bact$trt == 2)
pqlCase("bacteria", y ~ drug + drugplus + wk2, bact, binomial(), "ID")
pqlCase("epil", y ~ lbase * trt + lage + V4, ep, poisson(), "subject")

# Trust-region subproblems: minimise 1/2 x'Ax - b'x within ||x|| <= delta for random SPD A. The
# boundary solutions come from the root in lambda of ||(A + lambda I)^-1 b|| = delta by uniroot.
set.seed(20261220)
cat("case trust\n")
for (k in 1:50) {
  n <- sample(2:5, 1)
  M <- matrix(rnorm(n * n), n)
  A <- crossprod(M) + diag(0.1, n)
  b <- rnorm(n)
  free <- solve(A, b)
  delta <- if (k %% 2 == 0) 2 * sqrt(sum(free^2)) else 0.3 * sqrt(sum(free^2))
  if (sqrt(sum(free^2)) <= delta) { lambda <- 0; x <- free } else {
    f <- function(l) sqrt(sum(solve(A + diag(l, n), b)^2)) - delta
    lambda <- uniroot(f, c(0, 1e6), tol = 1e-15)$root
    x <- solve(A + diag(lambda, n), b)
  }
  cat("tr ", n, " ", num(A), " ", num(b), " ", num(delta), " ", num(lambda), " ", num(x), "\n", sep = "")
}

# The report and datasets of a whole mixed-model run on sleepstudy, by hand from the lmer fits.
# Information criteria count the covariance parameters (plus the fixed ones under ML) and take the
# number of subjects for BIC. The null model is the least-squares fit (G = 0), its criterion that
# of lm, tested with as many degrees of freedom as G has parameters. Standard errors of the random
# coefficients and of the conditional means are those of the prediction errors, from the inverse of
# Henderson's mixed-model equations. Wald tests of the terms use vcov, with contr.sum coding.
mixedReport <- function(name, fit, data, response, X, Zs, subject, vc, reml, offDiagonal) {
  cat("case ", name, "\n", sep = "")
  s2 <- sigma(fit)^2
  vcv <- VarCorr(fit)
  Gamma <- if (vc) diag(sapply(vcv, function(v) v[1, 1])) else vcv[[1]]
  G <- as.matrix(Gamma) / s2
  beta <- fixef(fit)
  p <- length(beta)
  q <- ncol(Zs)
  ids <- sort(unique(data[[subject]]))
  m <- length(ids)
  crit <- if (reml) REMLcrit(fit) else deviance(fit)
  nG <- if (vc) q else q * (q + 1) / 2
  d <- nG + 1 + if (reml) 0 else p
  line("fit", c(crit, crit + 2 * d, crit + d * log(m)))
  null <- -2 * as.numeric(logLik(lm(data[[response]] ~ X - 1), REML = reml))
  line("lrt", c(null - crit, nG, pchisq(null - crit, nG, lower.tail = FALSE)))
  # Henderson's equations over all subjects: [X Z] with Z block-diagonal by subject.
  n <- nrow(X)
  Z <- matrix(0, n, m * q)
  for (k in seq_len(m)) {
    rows <- which(data[[subject]] == ids[k])
    Z[rows, (k - 1) * q + 1:q] <- Zs[rows, ]
  }
  Ginv <- kronecker(diag(m), solve(G))
  W <- cbind(X, Z)
  Cm <- s2 * solve(crossprod(W) + rbind(matrix(0, p, p + m * q), cbind(matrix(0, m * q, p), Ginv)))
  V <- vcov(fit)
  sebeta <- sqrt(diag(as.matrix(V)))
  line("fixp", 2 * pnorm(-abs(beta / sebeta)))
  wald <- as.numeric(beta[-1]^2 / diag(as.matrix(V))[-1])
  line("typeIII", c(wald, rep(1, length(wald)), pchisq(wald, 1, lower.tail = FALSE)))
  u <- Cm[-(1:p), -(1:p)]
  seranef <- sqrt(diag(u))
  re <- as.numeric(t(as.matrix(ranef(fit)[[1]])))
  line("seranef", seranef)
  line("ranefp", 2 * pnorm(-abs(re / seranef)))
  line("semarginal", sqrt(rowSums((X %*% as.matrix(V)) * X)))
  line("seconditional", sqrt(rowSums((W %*% Cm) * W)))
  pars <- if (vc) c(diag(as.matrix(Gamma)), s2) else c(Gamma[1, 1], Gamma[1, 2], Gamma[2, 2], s2)
  D <- if (vc) blockD(q, as.list(1:q)) else unstructuredD(q)
  se <- observedSE(X, Zs, data[[response]], data[[subject]], as.matrix(Gamma), s2, D, reml)
  z <- pars / se
  pc <- ifelse(z > 0, 1 - pnorm(z), pnorm(z))
  pc[offDiagonal] <- 2 * pc[offDiagonal]
  line("covp", pc)
}
for (reml in c(FALSE, TRUE)) {
  ctl <- lmerControl(optimizer = "bobyqa", optCtrl = list(rhobeg = 0.1, rhoend = 1e-12, maxfun = 1e5))
  us <- lmer(Reaction ~ Days + (Days | Subject), data = sleep, REML = reml, control = ctl)
  vc <- lmer(Reaction ~ Days + (1 | Subject) + (0 + Days | Subject), data = sleep, REML = reml, control = ctl)
  X <- cbind(1, sleep$Days)
  mixedReport(paste0("method_sleep_us", if (reml) "_reml" else "_ml"), us, sleep, "Reaction", X, X, "Subject",
              FALSE, reml, 2)
  mixedReport(paste0("method_sleep_vc", if (reml) "_reml" else "_ml"), vc, sleep, "Reaction", X, X, "Subject",
              TRUE, reml, integer(0))
}

# NY8 (package spData): the tracts' centroids grouped by a 3 x 3 grid over the tracts' extent, and
# lmer with that grouping: Z ~ PEXPOSURE + PCTAGE65P + PCTOWNHOME + (1 | cell), REML. "grid" lines
# hold each cell's ring (x y pairs, sf's order: by rows from the lower left); "cell" the 0-based
# cell that contains each tract's centroid (st_within), -1 for none; "ranef" the cells that have
# tracts, in cell order.
suppressMessages(library(sf))
ny <- st_read(system.file("shapes/NY8_utm18.shp", package = "spData"), quiet = TRUE)
centres <- suppressWarnings(st_centroid(st_geometry(ny)))
grid <- st_make_grid(ny, n = c(3, 3))
inside <- st_within(centres, grid)
cell <- sapply(inside, function(w) if (length(w)) w[1] - 1L else -1L)
cat("case ny8_grid\n")
for (g in seq_along(grid)) line("grid", as.numeric(t(st_coordinates(grid[g])[, 1:2])))
line("cell", cell)
ny$cell <- factor(cell)
fit <- lmer(Z ~ PEXPOSURE + PCTAGE65P + PCTOWNHOME + (1 | cell), data = ny, REML = TRUE,
            control = lmerControl(optimizer = "bobyqa", optCtrl = list(rhobeg = 0.1, rhoend = 1e-12, maxfun = 1e5)))
line("beta", fixef(fit))
line("sebeta", sqrt(diag(as.matrix(vcov(fit)))))
line("covpar", c(VarCorr(fit)$cell[1, 1], sigma(fit)^2))
line("ranefcells", as.integer(levels(ny$cell)))
line("ranef", ranef(fit)$cell[, 1])
line("marginal", predict(fit, re.form = NA))
line("conditional", fitted(fit))

# A categorical term in effect coding: Orthodont's distance on age and Sex (the text levels
# "Female", "Male", the reference "Male" last) with contr.sum, a random intercept and slope in age
# by subject, REML; type III Wald chi-squares of age and Sex by hand from fixef and vcov.
orthoSex <- ortho
orthoSex$Sex <- factor(ifelse(ortho$Male == 1, "Male", "Female"), levels = c("Female", "Male"))
fit <- lmer(distance ~ age + Sex + (age | Subject), data = orthoSex, REML = TRUE,
            contrasts = list(Sex = contr.sum),
            control = lmerControl(optimizer = "bobyqa", optCtrl = list(rhobeg = 0.1, rhoend = 1e-12, maxfun = 1e5)))
cat("case ortho_sex_effect\n")
b <- fixef(fit)
V <- as.matrix(vcov(fit))
line("beta", b)
line("sebeta", sqrt(diag(V)))
wald <- sapply(2:3, function(k) b[k]^2 / V[k, k])
line("typeIII", c(wald, pchisq(wald, 1, lower.tail = FALSE)))
