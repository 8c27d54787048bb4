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
discriminant <- function(name, data, rules = c("lda", "qda"), dbf = TRUE) {
  if (dbf) write.dbf(table_of(data), file.path("tests/data/multivariate", paste0(name, ".dbf")))
  X <- as.matrix(data[, variables])
  g <- data$Species
  cat("case ", name, "_data\n", sep = "")
  for (j in seq_along(variables)) cat("col ", variables[j], " ", num(X[, j]), "\n", sep = "")
  cat("col CODE ", num(as.integer(g)), "\n", sep = "")
  for (rule in rules) for (priors in c("equal", "proportional")) {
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
# A class of three objects, fewer than the four variables: lda pools the within-class covariance
# and needs only that class's mean (qda refuses it). This case was appended to multivariate.txt by
# running these lines after the rest.
small <- iris[c(1:3, 51:100, 101:150), ]
discriminant("iris_small", small, rules = "lda", dbf = FALSE)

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

# A raster classified by qda learnt on 40 points of two classes (labels 1000 and -5): the class,
# its posterior and the entropy per pixel, and the same from the posteriors smoothed by the 3 x 3
# mean over the pixels that have them (a pixel without its own values stays missing).
set.seed(23)
train <- data.frame(a = c(rnorm(20, 0, 1), rnorm(20, 2, 1.5)), b = c(rnorm(20, 0, 1), rnorm(20, 1, 0.7)),
                    g = factor(rep(c(1000, -5), each = 20), levels = c(-5, 1000)))
fit <- qda(train[, c("a", "b")], train$g, prior = c(0.5, 0.5))
R <- 15; C <- 20
grid <- expand.grid(c = 1:C, r = 1:R)       # row by row from the top
pa0 <- round(-1 + 4 * (grid$c - 1) / (C - 1) + rnorm(R * C, 0, 0.6), 4)
pb0 <- round(-1 + 3 * (grid$r - 1) / (R - 1) + rnorm(R * C, 0, 0.6), 4)
entropy <- function(p) { p <- p[p > 0]; -sum(p * log(p)) / log(2) }
labels <- as.numeric(levels(train$g))
# The case's rasters a and b with the pixels named missing, then the classes, posteriors and
# entropies, direct and smoothed.
raster_case <- function(name, missingA, missingB, training = TRUE) {
  pa <- pa0; pb <- pb0
  pa[missingA] <- NA
  pb[missingB] <- NA
  ok <- !is.na(pa) & !is.na(pb)
  post <- matrix(NA, R * C, 2)
  post[ok, ] <- predict(fit, data.frame(a = pa[ok], b = pb[ok]))$posterior
  direct <- apply(post, 1, function(p) if (any(is.na(p))) NA else labels[which.max(p)])
  cat("case ", name, "\n", sep = "")
  line("size", c(R, C))
  if (training) {
    line("train_a", train$a)
    line("train_b", train$b)
    line("train_g", as.numeric(as.character(train$g)))
  }
  line("a", ifelse(is.na(pa), NaN, pa))
  line("b", ifelse(is.na(pb), NaN, pb))
  line("class", ifelse(is.na(direct), NaN, direct))
  line("probability", ifelse(ok, apply(post, 1, max), NaN))
  line("entropy", ifelse(ok, apply(post, 1, entropy), NaN))
  smoothed <- post
  for (k in 1:2) {
    m <- matrix(post[, k], R, C, byrow = TRUE)
    s <- matrix(NA, R, C)
    for (r in 1:R) for (c in 1:C) {
      w <- m[max(r - 1, 1):min(r + 1, R), max(c - 1, 1):min(c + 1, C)]
      if (any(!is.na(w))) s[r, c] <- mean(w, na.rm = TRUE)
    }
    smoothed[, k] <- as.vector(t(s))
  }
  share <- smoothed / rowSums(smoothed)
  line("smoothed_class", ifelse(ok, labels[apply(smoothed, 1, which.max)], NaN))
  line("smoothed_probability", ifelse(ok, apply(share, 1, max), NaN))
  line("smoothed_entropy", ifelse(ok, apply(share, 1, entropy), NaN))
}
raster_case("raster_qda", c(5, 77, 78, 200), c(78, 150, 300))

# The same rasters at a later time with other pixels missing, classified by the same rule: each
# time keeps its own missing pixels. This case was appended to multivariate.txt by running these
# lines after the rest.
raster_case("raster_qda_later", c(40, 41, 120, 260), c(5, 77, 299), training = FALSE)
