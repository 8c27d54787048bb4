# Universal kriging (~ x + y) of log(zinc) on meuse.grid with every sample in the neighbourhood,
# from gstat, written for tests/methods/varigon/kriging. Run from this folder:
# Rscript trend_global.R > trend_global.Rout
#
# The model of kriging.R, nugget 0.05 and a spherical structure of contribution 0.59 and range
# 897; one row per meuse.grid cell, in the order of meuse_grid_dist.csv: prediction and variance,
# 17 significant digits.
suppressPackageStartupMessages({ library(sp); library(gstat) })
data(meuse)
data(meuse.grid)
coordinates(meuse) <- ~x + y
coordinates(meuse.grid) <- ~x + y
model <- vgm(0.59, "Sph", 897, 0.05)
k <- NULL
invisible(capture.output(k <- krige(log(zinc) ~ x + y, meuse, meuse.grid, model)))
write.csv(data.frame(pred = sprintf("%.17g", k$var1.pred), var = sprintf("%.17g", k$var1.var)),
          "ukglobal.csv", row.names = FALSE, quote = FALSE)
print(packageVersion("gstat"))
print(summary(data.frame(pred = k$var1.pred, var = k$var1.var)), digits = 17)
print(head(data.frame(x = coordinates(meuse.grid)[, 1], y = coordinates(meuse.grid)[, 2], pred = k$var1.pred,
                      var = k$var1.var)), digits = 17)
