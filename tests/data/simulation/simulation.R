# Ensembles of sequential Gaussian simulations from gstat on meuse.grid, written for the simulation
# tests in tests/methods/varigon/kriging, methods/varigon/runs and quorvanta/krigingtabs. Run from this
# folder: Rscript simulation.R
#
# The data are normal scores of log(zinc) (log(zinc) less its mean, divided by its standard
# deviation), the model the kriging fixtures' nugget 0.05 and spherical 0.59, range 897, divided by
# its sill 0.64 so that it has a unit sill. Simple kriging around 0 with the 16 nearest values,
# 200 realizations: conditioned on the scores with krige(nsim = 200), and unconditional through
# gstat(dummy = TRUE, beta = 0). Each case is simulated twice with different seeds, so that the two
# ensembles differ only by chance; the limits for another simulator are 1.5 times the distance
# between the two:
# - per-cell ensemble means and variances (mean absolute difference over the cells);
# - the variogram of the realizations at 10 lags (bins of 100 m to 1000 m, over the first 40
#   realizations, on every fourth cell), the largest difference over the lags.
suppressPackageStartupMessages({ library(sp); library(gstat) })
data(meuse)
data(meuse.grid)
score <- (log(meuse$zinc) - mean(log(meuse$zinc))) / sd(log(meuse$zinc))
write.csv(data.frame(x = meuse$x, y = meuse$y, score = sprintf("%.17g", score)),
          "meuse_scores.csv", row.names = FALSE, quote = FALSE)
meuse$score <- score
coordinates(meuse) <- ~x + y
grid <- meuse.grid
coordinates(grid) <- ~x + y
model <- vgm(0.59 / 0.64, "Sph", 897, 0.05 / 0.64)
quiet <- function(f, ...) { r <- NULL; invisible(capture.output(r <- f(...))); r }

conditional <- function(seed) {
  set.seed(seed)
  s <- quiet(krige, score ~ 1, meuse, grid, model, nmax = 16, nsim = 200, beta = 0)
  as.matrix(s@data)
}
unconditional <- function(seed) {
  set.seed(seed)
  g <- gstat(formula = z ~ 1, locations = ~x + y, dummy = TRUE, beta = 0, model = model, nmax = 16)
  s <- quiet(predict, g, newdata = grid, nsim = 200)
  as.matrix(s@data)
}

cells <- seq(1, nrow(meuse.grid), by = 4)
xy <- as.matrix(meuse.grid[cells, c("x", "y")])
d <- as.matrix(dist(xy))
bins <- cut(d[upper.tri(d)], breaks = seq(0, 1000, by = 100))
variogram10 <- function(sims) {
  g <- sapply(1:40, function(r) {
    v <- sims[cells, r]
    sq <- outer(v, v, "-")^2 / 2
    tapply(sq[upper.tri(sq)], bins, mean)
  })
  rowMeans(g)
}

limits <- NULL
lags <- NULL
for (case in c("conditional", "unconditional")) {
  f <- if (case == "conditional") conditional else unconditional
  a <- f(1)
  b <- f(2)
  ma <- rowMeans(a); mb <- rowMeans(b)
  va <- apply(a, 1, var); vb <- apply(b, 1, var)
  write.csv(data.frame(meanA = sprintf("%.17g", ma), varA = sprintf("%.17g", va),
                       meanB = sprintf("%.17g", mb), varB = sprintf("%.17g", vb)),
            paste0(case, ".csv"), row.names = FALSE, quote = FALSE)
  ga <- variogram10(a); gb <- variogram10(b)
  lags <- rbind(lags, data.frame(case = case, lag = 1:10, gammaA = sprintf("%.17g", ga),
                                 gammaB = sprintf("%.17g", gb)))
  limits <- rbind(limits, data.frame(case = case,
                                     mean = sprintf("%.17g", 1.5 * mean(abs(ma - mb))),
                                     variance = sprintf("%.17g", 1.5 * mean(abs(va - vb))),
                                     variogram = sprintf("%.17g", 1.5 * max(abs(ga - gb)))))
}
write.csv(lags, "variograms.csv", row.names = FALSE, quote = FALSE)
write.csv(limits, "limits.csv", row.names = FALSE, quote = FALSE)
