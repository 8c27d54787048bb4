# Normal scores of columbus's HOVAL, INC and CRIME (../spdata/columbus.shp, 49 polygons) as R
# gives them, ties in record order:
#   Rscript normal_scores.R > normal_scores.txt
# Lines: <column> i: value score     (i 0-based in the file's record order, scores to 17 digits)
suppressPackageStartupMessages(library(sf))
columbus <- st_read("../spdata/columbus.shp", quiet = TRUE)
for (column in c("HOVAL", "INC", "CRIME")) {
  x <- columbus[[column]]
  score <- qnorm((rank(x, ties.method = "first") - 0.5) / length(x))
  for (i in seq_along(x))
    cat(column, " ", i - 1, ": ", sprintf("%.17g", x[i]), " ", sprintf("%.17g", score[i]), "\n", sep = "")
}
