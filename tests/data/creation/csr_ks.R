# Complete spatial randomness as the data library draws it, checked by R's Kolmogorov-Smirnov test:
#   Rscript csr_ks.R > csr_ks.txt
# The normal stream is MT19937 seeded by the published linear initialisation (seed 20261220); R's
# own Mersenne-Twister, loaded with that state, gives the same 32-bit outputs y as runif(.) * 2^32.
# Deviate k is sqrt(-2 log u1) sin(2 pi u2) with u = (y + 0.5) / 2^32 of outputs 2k and 2k + 1;
# realization r of object j is deviate r * objects + j.
# Lines: "object j: D p" for each object's 9,999 realizations, "all: D p" for all values pooled,
# "value r j: z" for a few values (17 digits), D and p to 17 digits.
seed <- 20261220
objects <- 12
realizations <- 9999

xor32 <- function(a, b) {
  (bitwXor(a %/% 65536, b %/% 65536)) * 65536 + bitwXor(a %% 65536, b %% 65536)
}
times32 <- function(a, x) {
  ah <- a %/% 65536; al <- a %% 65536
  xh <- x %/% 65536; xl <- x %% 65536
  ((al * xl) + 65536 * ((ah * xl + al * xh) %% 65536)) %% 2^32
}
state <- numeric(624)
state[1] <- seed
for (i in 2:624)
  state[i] <- (times32(1812433253, xor32(state[i - 1], state[i - 1] %/% 2^30)) + (i - 1)) %% 2^32
signed <- as.integer(ifelse(state >= 2^31, state - 2^32, state))
RNGkind("Mersenne-Twister")
assign(".Random.seed", c(10403L, 624L, signed), envir = .GlobalEnv)
y <- runif(2 * objects * realizations) * 2^32
stopifnot(all(y == floor(y)))
u <- (y + 0.5) / 2^32
z <- sqrt(-2 * log(u[c(TRUE, FALSE)])) * sin(2 * pi * u[c(FALSE, TRUE)])
values <- matrix(z, nrow = realizations, ncol = objects, byrow = TRUE)
for (j in seq_len(objects)) {
  test <- ks.test(values[, j], "pnorm")
  cat("object ", j - 1, ": ", sprintf("%.17g", test$statistic), " ", sprintf("%.17g", test$p.value), "\n", sep = "")
}
test <- ks.test(z, "pnorm")
cat("all: ", sprintf("%.17g", test$statistic), " ", sprintf("%.17g", test$p.value), "\n", sep = "")
for (r in c(1, 2, 5000, realizations))
  for (j in c(1, objects))
    cat("value ", r - 1, " ", j - 1, ": ", sprintf("%.17g", values[r, j]), "\n", sep = "")
