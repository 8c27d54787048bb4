# Reads an exported shapefile with sf::st_read and prints one JSON line: the table's columns by
# name, and for each feature its geometry type and area (sf's planar area of the polygon, 0 for
# points and lines) and length.
args <- commandArgs(trailingOnly = TRUE)
shapes <- suppressWarnings(sf::st_read(args[1], quiet = TRUE, stringsAsFactors = FALSE))
geometry <- sf::st_geometry(shapes)
sf::st_crs(geometry) <- NA
table <- sf::st_drop_geometry(shapes)
kind <- as.character(sf::st_geometry_type(geometry))
area <- ifelse(kind %in% c("POLYGON", "MULTIPOLYGON"), as.numeric(sf::st_area(geometry)), 0)
length <- ifelse(kind %in% c("LINESTRING", "MULTILINESTRING"), as.numeric(sf::st_length(geometry)), 0)
cat(jsonlite::toJSON(list(names = names(table), columns = unname(as.list(table)), kinds = kind, areas = area,
                          lengths = length), digits = NA, na = "null"), "\n")
