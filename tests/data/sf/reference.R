# Computes the geometry reference of the polygon tests with sf (GEOS) from polygons.txt:
#   Rscript reference.R > reference.txt
# Each result line: a key, the operand names, the area, the number of rings and, for centroids,
# x and y. Areas and centroids are planar (no coordinate system).
suppressMessages(library(sf))

read_shapes <- function(path) {
  polygons <- list()
  rects <- list()
  current <- NULL
  for (line in readLines(path)) {
    if (grepl("^#", line) || !nzchar(line)) next
    words <- strsplit(line, " +")[[1]]
    if (words[1] == "polygon") {
      current <- words[2]
      polygons[[current]] <- list()
    } else if (words[1] == "ring") {
      xy <- matrix(as.numeric(words[-1]), ncol = 2, byrow = TRUE)
      polygons[[current]][[length(polygons[[current]]) + 1]] <- rbind(xy, xy[1, ])
    } else if (words[1] == "rect") {
      v <- as.numeric(words[3:6])
      rects[[words[2]]] <- st_polygon(list(rbind(c(v[1], v[2]), c(v[1] + v[3], v[2]),
                                                 c(v[1] + v[3], v[2] + v[4]), c(v[1], v[2] + v[4]),
                                                 c(v[1], v[2]))))
    }
  }
  list(polygons = lapply(polygons, st_polygon), rects = rects)
}

ring_count <- function(g) {
  if (st_is_empty(g)) return(0)
  parts <- if (inherits(g, "MULTIPOLYGON")) unclass(g) else list(unclass(g))
  sum(sapply(parts, length))
}

number <- function(v) formatC(v, digits = 17, format = "g")

shapes <- read_shapes("polygons.txt")
p <- shapes$polygons
stopifnot(all(sapply(p, st_is_valid)))

for (name in names(p)) {
  g <- p[[name]]
  cat("area", name, number(st_area(g)), ring_count(g), "\n")
  c <- st_coordinates(st_centroid(g))
  cat("centroid", name, number(c[1]), number(c[2]), "\n")
}
for (name in names(p)) {
  for (rect in names(shapes$rects)) {
    g <- st_intersection(p[[name]], shapes$rects[[rect]])
    cat("rect", name, rect, number(st_area(g)), ring_count(g), "\n")
  }
}
pairs <- list(c("P1", "P2"), c("P1", "P3"), c("P2", "P3"))
for (pair in pairs) {
  g <- st_intersection(p[[pair[1]]], p[[pair[2]]])
  cat("intersection", paste(pair, collapse = "+"), number(st_area(g)), ring_count(g), "\n")
}
for (group in list(c("P1", "P2"), c("P1", "P3"), c("P1", "P2", "P3"))) {
  g <- st_union(st_sfc(p[group]))[[1]]
  cat("union", paste(group, collapse = "+"), number(st_area(g)), ring_count(g), "\n")
}
