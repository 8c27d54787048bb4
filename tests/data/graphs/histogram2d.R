# Reference figures of the two-dimensional histogram on spData's columbus (CRIME, HOVAL, INC),
# computed with R's base and stats (Debian r-base-core, r-cran-spdata, r-cran-sf):
#   Rscript histogram2d.R > histogram2d.out
# Prints, one record a line, numbers as %.17g, a value that does not exist as nan:
#   values <name> <n> <v1> ... <vn>              the data, in the file's object order
#   grid <x> <y> <cell data or none> <nx> <ny> <x min> <x max> <y min> <y max>
#   counts <k> <n1> ... <nk>                     objects per cell, cell c + r * nx, after its grid line
#   means <k> <m1> ... <mk>                      cell means (or proportions with no cell data)
#   rows <ny> ... / columns <nx> ...             row and column values
# The bounds are the data's range widened as the histogram widens it; cells are
# table(cut(x, seq(x min, x max, length.out = nx + 1), right = FALSE, include.lowest = TRUE), cut(y, ...)),
# means tapply(z, cells, mean), proportions the counts over the object count, row and column values
# the share of all objects in the row or column, or the mean of z over the objects of the row or column.
#
#   golden <nx> <ny> <permutations> <p1> ... <p4>  P values of the hand fixture below, with the
#   flag <permutation> <f1> ... <f4>                 permutations as extreme, per permutation
# The fixture's shuffles come from the Mersenne Twister MT19937 seeded 5489 (written out below, its
# first output 3499211612), j = k + trunc(u / 2^32 * (N - k)) swapping k and j for k = 0 .. N - 2.
#
#   brute <permutations> <k> <p1> ... <pk>       P values of HOVAL by INC, 5 x 5, means of CRIME, from a
#                                                 plain loop over sample() with R's own generator
#   adjust <method> <alpha> <k> <p1> ... <pk> <s1> ... <sk>   p.adjust(p, method) judged against alpha:
#                                                 bonferroni strictly below it, holm and BH at or below
suppressPackageStartupMessages(library(sf))
columbus <- st_read(system.file("shapes/columbus.shp", package = "spData"), quiet = TRUE)
data <- list(CRIME = columbus$CRIME, HOVAL = columbus$HOVAL, INC = columbus$INC)
number <- function(v) ifelse(is.na(v), "nan", sprintf("%.17g", v))
for (name in names(data)) {
  v <- data[[name]]
  cat("values", name, length(v), number(v), "\n")
}

widen <- function(lo, hi) {
  if (lo == hi) return(c(lo - 1, hi + 1))
  margin <- function(b) 10^(trunc(log10(abs(b))) - 15)
  c(if (lo != 0) lo - margin(lo) else lo, if (hi != 0) hi + margin(hi) else hi)
}
cells <- function(x, y, nx, ny) {
  bx <- widen(min(x), max(x))
  by <- widen(min(y), max(y))
  column <- as.integer(cut(x, seq(bx[1], bx[2], length.out = nx + 1), right = FALSE, include.lowest = TRUE))
  row <- as.integer(cut(y, seq(by[1], by[2], length.out = ny + 1), right = FALSE, include.lowest = TRUE))
  list(bx = bx, by = by, column = column, row = row, cell = (column - 1) + (row - 1) * nx)
}
grid <- function(xname, yname, zname, nx, ny) {
  x <- data[[xname]]
  y <- data[[yname]]
  g <- cells(x, y, nx, ny)
  cat("grid", xname, yname, zname, nx, ny, number(c(g$bx, g$by)), "\n")
  k <- nx * ny
  counts <- as.vector(table(factor(g$cell, levels = 0:(k - 1))))
  cat("counts", k, counts, "\n")
  if (zname == "none") {
    cat("means", k, number(ifelse(counts > 0, counts / length(x), NA)), "\n")
    cat("rows", ny, number(as.vector(table(factor(g$row, levels = 1:ny))) / length(x)), "\n")
    cat("columns", nx, number(as.vector(table(factor(g$column, levels = 1:nx))) / length(x)), "\n")
  } else {
    z <- data[[zname]]
    cat("means", k, number(as.vector(tapply(z, factor(g$cell, levels = 0:(k - 1)), mean))), "\n")
    rows <- as.vector(tapply(z, factor(g$row, levels = 1:ny), mean))
    columns <- as.vector(tapply(z, factor(g$column, levels = 1:nx), mean))
    cat("rows", ny, number(ifelse(is.na(rows), 0, rows)), "\n")
    cat("columns", nx, number(ifelse(is.na(columns), 0, columns)), "\n")
  }
}
grid("HOVAL", "INC", "CRIME", 5, 5)
grid("HOVAL", "INC", "none", 5, 5)
grid("CRIME", "HOVAL", "INC", 7, 3)
grid("INC", "CRIME", "none", 10, 10)
grid("INC", "CRIME", "HOVAL", 10, 10)

# MT19937 on doubles, 32-bit words split in 16-bit halves for the bit operations.
word <- 2^32
xor32 <- function(a, b) bitwXor(a %/% 65536, b %/% 65536) * 65536 + bitwXor(a %% 65536, b %% 65536)
and32 <- function(a, b) bitwAnd(a %/% 65536, b %/% 65536) * 65536 + bitwAnd(a %% 65536, b %% 65536)
mul32 <- function(a, b) {
  ah <- a %/% 65536; al <- a %% 65536; bh <- b %/% 65536; bl <- b %% 65536
  (((ah * bl + al * bh) %% 65536) * 65536 + al * bl) %% word
}
mt <- new.env()
seed <- function(value) {
  mt$state <- numeric(624)
  mt$state[1] <- value
  for (i in 2:624) {
    previous <- mt$state[i - 1]
    mt$state[i] <- (mul32(1812433253, xor32(previous, previous %/% 2^30)) + (i - 1)) %% word
  }
  mt$index <- 625
}
twist <- function() {
  s <- mt$state
  for (i in 1:624) {
    y <- and32(s[i], 0x80000000) + and32(s[(i %% 624) + 1], 0x7fffffff)
    v <- xor32(s[((i + 396) %% 624) + 1], y %/% 2)
    if (y %% 2 == 1) v <- xor32(v, 0x9908b0df)
    s[i] <- v
  }
  mt$state <- s
  mt$index <- 1
}
draw <- function() {
  if (mt$index > 624) twist()
  y <- mt$state[mt$index]
  mt$index <- mt$index + 1
  y <- xor32(y, y %/% 2^11)
  y <- xor32(y, and32((y * 2^7) %% word, 0x9d2c5680))
  y <- xor32(y, and32((y * 2^15) %% word, 0xefc60000))
  xor32(y, y %/% 2^18)
}
seed(5489)
stopifnot(draw() == 3499211612)
seed(5489)

# Six objects, 2 x 2 cells: x < 3.5 is column 0, y < 3.5 row 0. z is missing for objects 4 and 5,
# so the cell of object 5 alone has no mean.
gx <- c(1, 2, 3, 4, 5, 6)
gy <- c(1, 6, 2, 5, 3, 4)
gz <- c(10, 2, 7, NA, NA, 1)
g <- cells(gx, gy, 2, 2)
overall <- mean(gz, na.rm = TRUE)
observed <- sapply(0:3, function(cell) mean(gz[g$cell == cell], na.rm = TRUE))
permutations <- 9
extreme <- matrix(TRUE, permutations, 4)
for (p in 1:permutations) {
  permutation <- 1:6
  for (k in 0:4) {
    j <- k + trunc(draw() / word * (6 - k))
    swap <- permutation[k + 1]; permutation[k + 1] <- permutation[j + 1]; permutation[j + 1] <- swap
  }
  permuted <- gz[permutation]
  for (cell in 0:3) {
    values <- permuted[g$cell == cell]
    values <- values[!is.na(values)]
    if (is.nan(observed[cell + 1]) || length(values) == 0) next
    m <- mean(values)
    extreme[p, cell + 1] <- if (overall > observed[cell + 1]) observed[cell + 1] >= m else observed[cell + 1] <= m
  }
}
cat("golden", 2, 2, permutations, number((1 + colSums(extreme)) / (permutations + 1)), "\n")
for (p in 1:permutations) cat("flag", p - 1, as.integer(extreme[p, ]), "\n")

# The permutation test by brute force with R's own generator.
set.seed(20261219)
x <- data$HOVAL; y <- data$INC; z <- data$CRIME
g <- cells(x, y, 5, 5)
cell <- factor(g$cell, levels = 0:24)
observed <- as.vector(tapply(z, cell, mean))
overall <- mean(z)
permutations <- 9999
count <- numeric(25)
for (p in 1:permutations) {
  m <- as.vector(tapply(z[sample(length(z))], cell, mean))
  count <- count + ifelse(is.na(observed), 1, ifelse(overall > observed, observed >= m, observed <= m))
}
cat("brute", permutations, 25, number((1 + count) / (permutations + 1)), "\n")

adjust <- function(method, alpha, p) {
  adjusted <- p.adjust(p, method)
  significant <- if (method == "bonferroni") adjusted < alpha else adjusted <= alpha
  cat("adjust", method, number(alpha), length(p), number(p), as.integer(significant), "\n")
}
# P values of 999 permutations, one of them exactly at the Bonferroni bound 0.05 / 5.
cases <- list(c(0.001, 0.01, 0.2, 0.03, 0.5),
              c(0.002, 0.004, 0.009, 0.011, 0.012, 0.04, 0.3, 1),
              c(0.021, 0.022, 0.023, 0.024, 0.6),
              c(0.001, 0.001, 0.001, 0.9))
for (p in cases) for (method in c("bonferroni", "holm", "BH")) adjust(method, 0.05, p)
adjust("holm", 0.1, c(0.001, 0.004, 0.03, 0.04, 0.07))
adjust("BH", 0.1, c(0.001, 0.004, 0.03, 0.04, 0.07, 0.5))
