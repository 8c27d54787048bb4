# Reads the numeric columns of exported text files with R and prints, one JSON line per file,
# {"names": [...], "columns": [[...]]}, each cell as sprintf("%.17g") text (which names the double
# R holds exactly) or null for a missing cell. Arguments come in threes:
#   csv    FILE MISSING   read.csv
#   geoeas FILE MISSING   read.table(skip = 2 + nvar, sep = "\t")
args <- commandArgs(trailingOnly = TRUE)
for (k in seq(1, length(args), by = 3)) {
  kind <- args[k]
  file <- args[k + 1]
  missing <- args[k + 2]
  table <- switch(kind,
    csv = read.csv(file, na.strings = missing, check.names = FALSE, colClasses = "numeric"),
    geoeas = {
      nvar <- as.integer(readLines(file, n = 2)[2])
      names <- readLines(file, n = 2 + nvar)[3:(2 + nvar)]
      read.table(file, skip = 2 + nvar, sep = "\t", na.strings = missing, col.names = names,
                 check.names = FALSE, colClasses = "numeric")
    })
  columns <- lapply(table, function(v) ifelse(is.na(v), NA, sprintf("%.17g", v)))
  cat(jsonlite::toJSON(list(names = names(table), columns = unname(columns)), na = "null"), "\n")
}
