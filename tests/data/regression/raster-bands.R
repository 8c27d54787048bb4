# Two decimal bands of a 3 x 4 raster (pixels in row order, row 0 first), the same values as
# points at the pixel centres: y on x by lm. Pixel 5 has no y: its mean is lm's prediction.
# Run: Rscript raster-bands.R > raster-bands.txt
x <- c(1.5, 2.0, 3.25, 4.0, 5.5, 6.0, 7.75, 8.0, 9.5, 10.0, 11.25, 12.5)
y <- c(3.1, 2.9, 4.6, 4.4, 6.2, NA, 7.9, 7.1, 9.6, 8.8, 10.9, 11.3)
fit <- lm(y ~ x)
p <- predict(fit, newdata = data.frame(x = x), se.fit = TRUE)
options(digits = 17)
cat("fitted", format(p$fit, digits = 17), "\n")
cat("sefit", format(p$se.fit, digits = 17), "\n")
cat("beta", format(coef(fit), digits = 17), "\n")
