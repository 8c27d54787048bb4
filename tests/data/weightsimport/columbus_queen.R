# Queen neighbours of the columbus polygons (tests/data/spdata) as spdep finds them, written as a
# GAL file by spdep and listed for comparison with what the program imports from that file:
#   cd tests/data/weightsimport && Rscript columbus_queen.R > columbus_queen.txt
# columbus_queen.gal numbers the objects 1 .. 49 in the shapefile's order (oldstyle header "49").
# Output: one line per object, "i: j ..." with 0-based object numbers and neighbours ascending.
suppressPackageStartupMessages({ library(sf); library(spdep) })
columbus <- st_read("../spdata/columbus.shp", quiet = TRUE)
nb <- poly2nb(columbus, queen = TRUE)
attr(nb, "region.id") <- as.character(seq_along(nb))
write.nb.gal(nb, "columbus_queen.gal", oldstyle = TRUE)
back <- read.gal("columbus_queen.gal", override.id = TRUE)
stopifnot(isTRUE(all.equal(lapply(back, sort), lapply(nb, sort), check.attributes = FALSE)))
for (i in seq_along(nb)) {
  j <- sort(nb[[i]]); if (length(j) == 1 && j == 0) j <- integer(0)
  cat(i - 1, ":", sep = ""); if (length(j)) cat("", j - 1); cat("\n")
}
