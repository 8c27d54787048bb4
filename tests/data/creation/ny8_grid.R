# The cell centres of a 100-column grid over NY8_utm18 that the tracts cover, as sf makes them:
# st_make_grid(n = c(C, R), what = "centers") over the layer's box, kept where st_intersects finds
# a tract (a centre on a boundary counts). R = trunc(H / W * C). The centres are listed by their
# index in a lattice numbered from the top row down and left to right within a row.
# Run from this folder: Rscript ny8_grid.R > ny8_grid.txt
suppressPackageStartupMessages(library(sf))
ny8 <- st_read("../spdata/NY8_utm18.shp", quiet = TRUE)
bb <- st_bbox(ny8)
w <- unname(bb["xmax"] - bb["xmin"])
h <- unname(bb["ymax"] - bb["ymin"])
columns <- 100
rows <- max(1, trunc(h / w * columns))
centres <- st_make_grid(ny8, n = c(columns, rows), what = "centers")
kept <- lengths(st_intersects(centres, ny8)) > 0
xy <- st_coordinates(centres)
column <- round((xy[, 1] - bb["xmin"]) / (w / columns) - 0.5)
row <- round((bb["ymax"] - xy[, 2]) / (h / rows) - 0.5)
index <- row * columns + column
cat(sprintf("box %.10f %.10f %.10f %.10f\n", bb["xmin"], bb["xmax"], bb["ymin"], bb["ymax"]))
cat(sprintf("size %d %d\n", columns, rows))
order <- order(index[kept])
cat(sprintf("cell %d %.6f %.6f\n", index[kept][order], xy[kept, 1][order], xy[kept, 2][order]), sep = "")
