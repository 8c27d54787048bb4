# Reads an exported shapefile, or the named layer of a File Geodatabase, with sf::st_read and prints
# one JSON line: the table's columns by name (date-times as "yyyy-mm-dd hh:mm:ss"), and for each
# feature its geometry type and area (sf's planar area of the polygon, 0 for points and lines) and
# length.
args <- commandArgs(trailingOnly = TRUE)
shapes <- if (length(args) > 1) {
  suppressWarnings(sf::st_read(args[1], layer = args[2], quiet = TRUE, stringsAsFactors = FALSE))
} else {
  suppressWarnings(sf::st_read(args[1], quiet = TRUE, stringsAsFactors = FALSE))
}
geometry <- sf::st_geometry(shapes)
sf::st_crs(geometry) <- NA
table <- sf::st_drop_geometry(shapes)
table[] <- lapply(table, function(column) {
  if (inherits(column, "POSIXct")) format(column, "%Y-%m-%d %H:%M:%S", tz = "UTC") else column
})
kind <- as.character(sf::st_geometry_type(geometry))
area <- ifelse(kind %in% c("POLYGON", "MULTIPOLYGON"), as.numeric(sf::st_area(geometry)), 0)
length <- ifelse(kind %in% c("LINESTRING", "MULTILINESTRING"), as.numeric(sf::st_length(geometry)), 0)
cat(jsonlite::toJSON(list(names = names(table), columns = unname(as.list(table)), kinds = kind, areas = area,
                          lengths = length), digits = NA, na = "null"), "\n")
