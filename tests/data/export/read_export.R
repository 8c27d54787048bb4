# Reads exported files with R and prints, one line per file, its columns as JSON:
# {"names": [...], "columns": [[...]]}, missing cells as null. Arguments come in threes:
#   csv    FILE MISSING   read.csv
#   geoeas FILE MISSING   read.table(skip = 2 + nvar, sep = "\t")
#   dbf    FILE -         sf::st_read
args <- commandArgs(trailingOnly = TRUE)
for (k in seq(1, length(args), by = 3)) {
  kind <- args[k]
  file <- args[k + 1]
  missing <- args[k + 2]
  table <- switch(kind,
    csv = read.csv(file, na.strings = missing, stringsAsFactors = FALSE, check.names = FALSE,
                   fileEncoding = "UTF-8"),
    geoeas = {
      head <- readLines(file, n = 2, encoding = "UTF-8")
      nvar <- as.integer(head[2])
      names <- readLines(file, n = 2 + nvar, encoding = "UTF-8")[3:(2 + nvar)]
      read.table(file, skip = 2 + nvar, sep = "\t", quote = "\"", na.strings = missing, comment.char = "",
                 stringsAsFactors = FALSE, col.names = names, check.names = FALSE, fileEncoding = "UTF-8")
    },
    dbf = as.data.frame(suppressWarnings(sf::st_read(file, quiet = TRUE, stringsAsFactors = FALSE))))
  cat(jsonlite::toJSON(list(names = names(table), columns = unname(as.list(table))), digits = NA, na = "null"), "\n")
}
