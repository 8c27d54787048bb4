# Writes touching.shp, a polygon shapefile of shapes whose rings touch, cross or repeat vertices,
# reads it back and records what GEOS (sf::st_is_valid) says of each record, with its area and
# centroid, in verdicts.csv. Run: Rscript make_shapes.R (in this folder; needs r-cran-sf).
suppressMessages(library(sf))
shapes <- c(
  "hole touching shell at an edge point" = "POLYGON((0 0,4 0,4 4,0 4,0 0),(2 0,3 1,1 1,2 0))",
  "hole touching shell at its corner" = "POLYGON((0 0,4 0,4 4,0 4,0 0),(0 0,1 2,2 1,0 0))",
  "two holes touching at a vertex" = "POLYGON((0 0,6 0,6 6,0 6,0 0),(1 1,3 1,3 3,1 1),(3 3,5 3,5 5,3 3))",
  "two shells touching at a corner" = "MULTIPOLYGON(((0 0,1 0,1 1,0 1,0 0)),((1 1,2 1,2 2,1 2,1 1)))",
  "island in a hole touching it" = "MULTIPOLYGON(((0 0,6 0,6 6,0 6,0 0),(1 1,5 1,5 5,1 5,1 1)),((3 1,4 3,2 3,3 1)))",
  "repeated vertex" = "POLYGON((0 0,2 0,2 0,2 2,0 2,0 0))",
  "ring touching itself" = "POLYGON((0 0,4 0,2 2,4 4,0 4,2 2,0 0))",
  "hole touching shell at two points" = "POLYGON((0 0,4 0,4 4,0 4,0 0),(0 2,2 1,4 2,2 3,0 2))",
  "holes and shell touching in a loop" = "POLYGON((0 0,6 0,6 6,0 6,0 0),(0 3,2 2,3 3,2 4,0 3),(3 3,4 2,6 3,4 4,3 3))",
  "hole crossing its shell" = "POLYGON((0 0,4 0,4 4,0 4,0 0),(3 1,5 2,3 3,3 1))",
  "hole leaving its shell at its vertices" = "POLYGON((0 0,4 0,4 4,0 4,0 0),(2 1,4 1.5,5 1,5 3,4 2.5,2 3,2 1))",
  "shells crossing at shared vertices" = "MULTIPOLYGON(((0 0,2 0,2 2,0 2,0 0)),((2 2,1 1,2 0,3 1,2 2)))",
  "bow tie" = "POLYGON((0 0,2 2,2 0,0 2,0 0))",
  "shells sharing an edge" = "MULTIPOLYGON(((0 0,1 0,1 1,0 1,0 0)),((1 0,2 0,2 1,1 1,1 0)))",
  "spike" = "POLYGON((0 0,2 0,2 2,0 2,0 1,-1 1,0 1,0 0))"
)
geometry <- st_cast(st_as_sfc(unname(shapes)), "MULTIPOLYGON")
written <- st_sf(NAME = names(shapes), geometry = geometry)
if (file.exists("touching.shp")) st_delete("touching.shp", quiet = TRUE)
# A fixed date in the table's header (GDAL stamps today's otherwise), so the files repeat byte for byte.
st_write(written, "touching.shp", quiet = TRUE, layer_options = "DBF_DATE_LAST_UPDATE=2026-12-17")
read <- st_read("touching.shp", quiet = TRUE)
valid <- st_is_valid(read)
# Area and centroid of the valid ones, as GEOS computes them.
area <- ifelse(valid, as.numeric(st_area(read)), NA)
centre <- st_coordinates(suppressWarnings(st_centroid(read)))
out <- data.frame(record = seq_len(nrow(read)) - 1, name = read$NAME, valid = valid,
                  reason = st_is_valid(read, reason = TRUE),
                  area = area, cx = ifelse(valid, centre[, 1], NA), cy = ifelse(valid, centre[, 2], NA))
write.csv(out, "verdicts.csv", row.names = FALSE)
print(out)
