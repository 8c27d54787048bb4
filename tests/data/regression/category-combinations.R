# The order in which a model's categorical variables combine into the levels of an interaction:
# expand.grid varies its first factor fastest. Run: Rscript category-combinations.R > category-combinations.txt
# Each line: the case name, then one combination per field, values joined by "/".
show <- function(name, grid) {
  rows <- apply(grid, 1, function(r) paste(r, collapse = "/"))
  cat(name, paste(rows, collapse = " "), "\n", sep = " ")
}
show("x2_y3", expand.grid(x = c("x1", "x2"), y = c("y1", "y2", "y3"), stringsAsFactors = FALSE))
show("a3", expand.grid(a = c("a", "b", "c"), stringsAsFactors = FALSE))
show("p2_q2_r2", expand.grid(p = c("p1", "p2"), q = c("q1", "q2"), r = c("r1", "r2"), stringsAsFactors = FALSE))
show("u1_v3", expand.grid(u = c("u1"), v = c("v1", "v2", "v3"), stringsAsFactors = FALSE))
