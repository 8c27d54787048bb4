# Reference figures for principal components and discriminant analysis, from R's stats and MASS.
# Run from the repository root:
#   Rscript tests/data/multivariate/multivariate.R > tests/data/multivariate/multivariate.txt
# It also writes iris.dbf and iris_unbalanced.dbf (points at X, Y) beside itself.
# Each case starts with "case <name>"; then lines "<key> <values...>", matrices row by row.
suppressMessages({ library(foreign); library(MASS) })
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
line <- function(key, x) cat(key, " ", num(x), "\n", sep = "")
cat("# R ", R.version$major, ".", R.version$minor, "\n", sep = "")

# Principal components of ten boston_tracts columns, also with TAX shifted by 1e6 and RM centred.
boston <- read.dbf("tests/data/spdata/boston_tracts.dbf")
columns <- c("CRIM", "ZN", "INDUS", "NOX", "RM", "AGE", "DIS", "TAX", "PTRATIO", "LSTAT")
pca <- function(name, X, scale) {
  p <- prcomp(X, center = TRUE, scale. = scale)
  cat("case ", name, "\n", sep = "")
  for (j in seq_len(ncol(X))) cat("col ", colnames(X)[j], " ", num(X[, j]), "\n", sep = "")
  line("scale", as.integer(scale))
  line("eigenvalues", p$sdev^2)
  line("loadings", p$rotation)      # the loadings of component 1, then of component 2, ...
  line("scores", p$x)               # the scores of component 1, then of component 2, ...
  line("matrix", if (scale) cor(X) else cov(X))
}
X <- as.matrix(boston[, columns])
pca("boston_correlation", X, TRUE)
pca("boston_covariance", X, FALSE)
shifted <- X
shifted[, "TAX"] <- shifted[, "TAX"] + 1e6
shifted[, "RM"] <- shifted[, "RM"] - mean(shifted[, "RM"])
pca("boston_shifted_correlation", shifted, TRUE)
pca("boston_shifted_covariance", shifted, FALSE)

# Discriminant analysis of iris: the table is written as points (X the row number, Y 0) with the
# species as text and as its number 1-3.
variables <- c("Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width")
table_of <- function(data) {
  out <- data.frame(X = seq_len(nrow(data)), Y = 0, SL = data$Sepal.Length, SW = data$Sepal.Width,
                    PL = data$Petal.Length, PW = data$Petal.Width, SPECIES = as.character(data$Species),
                    CODE = as.integer(data$Species), stringsAsFactors = FALSE)
  out
}
discriminant <- function(name, data) {
  write.dbf(table_of(data), file.path("tests/data/multivariate", paste0(name, ".dbf")))
  X <- as.matrix(data[, variables])
  g <- data$Species
  for (rule in c("lda", "qda")) for (priors in c("equal", "proportional")) {
    G <- nlevels(g)
    prior <- if (priors == "equal") rep(1 / G, G) else as.vector(table(g)) / length(g)
    fit <- if (rule == "lda") lda(X, g, prior = prior) else qda(X, g, prior = prior)
    p <- predict(fit, X)
    cat("case ", name, "_", rule, "_", priors, "\n", sep = "")
    line("posterior", t(p$posterior))   # row i: the class probabilities of object i
    line("class", as.integer(p$class))
    tab <- table(g, p$class)
    line("table", t(100 * tab / rowSums(tab)))   # row r: percentages of true class r
  }
}
discriminant("iris", iris)
unbalanced <- iris[c(1:50, 51:90, 101:130), ]
unbalanced$Species <- droplevels(unbalanced$Species)
discriminant("iris_unbalanced", unbalanced)

# The 3 x 3 moving mean over present pixels of a 20 x 15 raster (rows from the top) with missing
# pixels: corners average up to 4, edges up to 6, inner pixels up to 9; a window without any value
# stays missing.
set.seed(17)
R <- 15; C <- 20
image <- matrix(round(rnorm(R * C, 10, 3), 3), R, C)
image[cbind(c(1, 1, 2, 8, 8, 8, 9, 9, 9, 7, 7, 7, 15, 14), c(1, 20, 2, 10, 11, 12, 10, 11, 12, 10, 11, 12, 20, 5))] <- NA
smooth <- matrix(NA, R, C)
for (r in 1:R) for (c in 1:C) {
  w <- image[max(r - 1, 1):min(r + 1, R), max(c - 1, 1):min(c + 1, C)]
  if (any(!is.na(w))) smooth[r, c] <- mean(w, na.rm = TRUE)
}
cat("case smoothing\n")
line("size", c(R, C))
line("image", ifelse(is.na(t(image)), NaN, t(image)))     # row by row from the top
line("smoothed", ifelse(is.na(t(smooth)), NaN, t(smooth)))
