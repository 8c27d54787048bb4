# Reference selections for best-subset and stepwise regression, from leaps and MASS.
# Run from the repository root: Rscript tests/data/regression/selection.R > tests/data/regression/selection.txt
# The case layout is that of fits.R. Best subsets: "<criterion>best<rank> <value> <one flag per term>".
# Stepwise rows: "<direction><row> <moved term> <term taken back> <F or LRT> <p> <partial R2> <model R2> <C(p)>",
# terms counted from 0 and -1 for none.
suppressMessages({ library(foreign); library(MASS); library(leaps) })
num <- function(x) paste(trimws(formatC(as.numeric(x), digits = 17, format = "g")), collapse = " ")
line <- function(key, x) cat(key, " ", num(x), "\n", sep = "")
design <- function(name, type, X, y, assign) {
  cat("case ", name, " ", type, " 0\n", sep = "")
  for (j in seq_len(ncol(X))) cat("col ", colnames(X)[j], " ", num(X[, j]), "\n", sep = "")
  line("y", y)
  line("w", rep(1, length(y)))
  labels <- attr(assign, "labels")
  for (t in seq_along(labels)) cat("term ", labels[t], " ", paste(which(assign == t) - 1, collapse = " "), "\n", sep = "")
}
cat("# R ", R.version$major, ".", R.version$minor, ", leaps ", as.character(packageVersion("leaps")), "\n", sep = "")

boston <- read.dbf("tests/data/spdata/boston_tracts.dbf")
terms <- c("CRIM", "ZN", "INDUS", "NOX", "RM", "AGE", "DIS", "RAD", "TAX", "PTRATIO", "B", "LSTAT")
f <- as.formula(paste("CMEDV ~", paste(terms, collapse = " + ")))
X <- model.matrix(f, boston)
a <- attr(X, "assign")
attr(a, "labels") <- terms
design("boston_subsets", "Linear", X, boston$CMEDV, a)

# Every subset (nbest as large as the largest size class), ranked over all sizes.
all <- summary(regsubsets(f, data = boston, nvmax = 12, nbest = choose(12, 6), method = "exhaustive", really.big = TRUE))
which <- all$which[, terms] * 1
rank <- function(key, value, decreasing) {
  o <- order(value, decreasing = decreasing)[1:10]
  for (r in 1:10) line(paste0(key, "best", r), c(value[o[r]], which[o[r], ]))
}
rank("cp", all$cp, FALSE)
rank("adjr2", all$adjr2, TRUE)

# Stepwise selection by p values: an entry when the best addterm P is below "P to enter", after
# it a removal when the worst dropterm P is above "P to stay"; the step bound grows by one per
# removal, and a step that takes back its own entry ends the run.
stepwise <- function(key, data, response, terms, family, forward, enter = 0.15, stay = 0.15) {
  test <- if (is.null(family)) "F" else "Chisq"
  fitOf <- function(included) {
    rhs <- if (length(included)) paste(terms[included], collapse = " + ") else "1"
    f <- as.formula(paste(response, "~", rhs))
    if (is.null(family)) lm(f, data = data) else glm(f, family = family, data = data)
  }
  # The residual sum of squares of lm, the deviance (-2 log-likelihood of 0/1 data) of glm.
  stat <- function(fit) deviance(fit)
  full <- fitOf(seq_along(terms))
  n <- nrow(data)
  mseAll <- deviance(full) / full$df.residual
  divisor <- if (forward) stat(fitOf(integer(0))) else stat(full)
  r2 <- function(fit) if (is.null(family)) summary(fit)$r.squared else NA
  cp <- function(fit) deviance(fit) / mseAll - n + 2 * length(coef(fit))
  testColumn <- function(table) if (is.null(family)) table[["F Value"]] else table[["LRT"]]
  pColumn <- function(table) if (is.null(family)) table[["Pr(F)"]] else table[["Pr(Chi)"]]
  inModel <- if (forward) integer(0) else seq_along(terms)
  set <- integer(0)
  bound <- length(terms)
  row <- 0
  s <- 0
  emit <- function(moved, back, value, p, larger, smaller, resulting) {
    row <<- row + 1
    line(paste0(key, row), c(moved - 1, back - 1, value, p, (stat(smaller) - stat(larger)) / divisor,
                             r2(resulting), cp(resulting)))
  }
  while (s < bound) {
    current <- fitOf(inModel)
    out <- setdiff(seq_along(terms), inModel)
    candidates <- if (forward) out else inModel
    if (!length(candidates)) break
    # addterm takes the upper model as its scope, dropterm the terms that may go.
    upper <- as.formula(paste("~", paste(terms, collapse = " + ")))
    scope <- as.formula(paste("~", paste(terms[candidates], collapse = " + ")))
    table <- if (forward) addterm(current, scope = upper, test = test) else dropterm(current, scope = scope, test = test)
    p <- pColumn(table)[-1]
    pick <- if (forward) which.min(p) else which.max(p)
    if (forward && !(p[pick] < enter)) break
    if (!forward && !(p[pick] > stay)) break
    moved <- candidates[pick]
    inModel <- if (forward) sort(c(inModel, moved)) else setdiff(inModel, moved)
    set <- c(set, moved)
    stepModel <- fitOf(inModel)
    if (forward) emit(moved, 0, testColumn(table)[-1][pick], p[pick], stepModel, current, stepModel)
    else emit(moved, 0, testColumn(table)[-1][pick], p[pick], current, stepModel, stepModel)
    stop <- FALSE
    if (length(set) >= 2) {
      scope <- as.formula(paste("~", paste(terms[set], collapse = " + ")))
      table <- if (forward) dropterm(stepModel, scope = scope, test = test) else addterm(stepModel, scope = upper, test = test)
      labels <- rownames(table)[-1]
      p <- pColumn(table)[-1]
      pick <- if (forward) which.max(p) else which.min(p)
      if ((forward && p[pick] > stay) || (!forward && p[pick] < enter)) {
        back <- match(labels[pick], terms)
        if (back == moved) stop <- TRUE
        set <- setdiff(set, back)
        inModel <- if (forward) setdiff(inModel, back) else sort(c(inModel, back))
        bound <- bound + 1
        resulting <- fitOf(inModel)
        if (forward) emit(0, back, testColumn(table)[-1][pick], p[pick], stepModel, resulting, resulting)
        else emit(0, back, testColumn(table)[-1][pick], p[pick], resulting, stepModel, resulting)
      }
    }
    if (stop) break
    s <- s + 1
  }
  line(paste0(key, "selected"), as.integer(seq_along(terms) %in% inModel))
}
stepwise("forward", boston, "CMEDV", terms, NULL, TRUE)
stepwise("backward", boston, "CMEDV", terms, NULL, FALSE)

bw <- birthwt
bw$race <- factor(bw$race)
bterms <- c("age", "lwt", "race", "smoke", "ptl", "ht", "ui", "ftv")
bf <- as.formula(paste("low ~", paste(bterms, collapse = " + ")))
X <- model.matrix(bf, bw)
a <- attr(X, "assign")
attr(a, "labels") <- bterms
design("birthwt_stepwise", "Logistic", X, bw$low, a)
stepwise("forward", bw, "low", bterms, binomial, TRUE)
stepwise("backward", bw, "low", bterms, binomial, FALSE)
