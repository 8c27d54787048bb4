# Noise-filtered log(zinc) of the meuse samples from gstat, written for tests/methods/varigon/runs.
# Run from this folder: Rscript noisefilter.R
#
# The model of the kriging fixtures, nugget 0.05 and a spherical structure of contribution 0.59 and
# range 897, with the nugget declared as measurement error: gstat's ordinary kriging at the samples
# themselves then predicts the signal without the noise, which is what filtering the nugget out of
# the data gives. The 24 nearest samples, the sample itself among them. The script stops when a
# neighbourhood is tied at its edge, since another program could then take another sample.
suppressPackageStartupMessages({ library(sp); library(gstat) })
data(meuse)
xy <- cbind(meuse$x, meuse$y)
z <- log(meuse$zinc)
for (i in seq_len(nrow(xy))) {
  d <- sort(sqrt((xy[, 1] - xy[i, 1])^2 + (xy[, 2] - xy[i, 2])^2))
  if (abs(d[25] - d[24]) < 1e-9) stop(sprintf("sample %d: the 24th and 25th neighbours are tied", i))
}
coordinates(meuse) <- ~x + y
model <- vgm(0.59, "Sph", 897, add.to = vgm(0.05, "Err", 0))
k <- NULL
invisible(capture.output(k <- krige(log(zinc) ~ 1, meuse, meuse, model, nmax = 24)))
# Without the error nugget the same kriging returns the data: the filtered values must differ.
plain <- NULL
invisible(capture.output(plain <- krige(log(zinc) ~ 1, meuse, meuse, vgm(0.59, "Sph", 897, 0.05), nmax = 24)))
stopifnot(max(abs(plain$var1.pred - z)) < 1e-9, max(abs(k$var1.pred - z)) > 0.01)
write.csv(data.frame(filtered = sprintf("%.17g", k$var1.pred)), "filtered24.csv", row.names = FALSE, quote = FALSE)
