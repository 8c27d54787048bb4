# Relations of the irregular contiguity fixture, computed with R's sf (Debian r-cran-sf):
#   Rscript relate.R > relate.txt
# Each output line: the two polygon numbers (0-based) and their DE-9IM pattern.
library(sf)
polygons <- st_as_sfc(c(
  "POLYGON((0 0,6 0,6 2,3 3,0 2,0 0))",
  "POLYGON((0 2,3 3,2 5,0 4,0 2))",
  "POLYGON((3 3,6 2,7 4,2 5,3 3))",
  "POLYGON((6 0,9 0,9 1,6 1,6 0))",
  "POLYGON((9 1,10 3,8 3,9 1))",
  "POLYGON((7 4,8 6,6 6,7 4))",
  "POLYGON((12 12,13 12,13 13,12 12))"))
patterns <- st_relate(polygons, polygons)
for (i in seq_along(polygons)) for (j in seq_along(polygons)) if (i < j)
  cat(i - 1, j - 1, patterns[i, j], "\n")
