# Records (counted from 0) of NY8_utm18.shp that GEOS finds invalid, with its reason.
# Run: Rscript ny8_validity.R > ny8_validity.txt (in this folder; needs r-cran-sf).
suppressMessages(library(sf))
ny <- st_read("NY8_utm18.shp", quiet = TRUE)
reason <- st_is_valid(ny, reason = TRUE)
invalid <- which(reason != "Valid Geometry")
cat(nrow(ny), "records,", length(invalid), "invalid\n")
for (i in invalid) cat(i - 1, reason[i], "\n")
