# Reads a GAL and a GWT file written by the program for columbus's queen neighbours with spdep and
# compares them with spdep's own: poly2nb(queen = TRUE) of the shapefile, and for the GWT file the
# row-standardised weights of nb2listw(style = "W"). Prints "same" when the neighbours and weights
# agree, else what differs. Arguments: the shapefile, the GAL file, the GWT file.
suppressPackageStartupMessages({ library(spdep); library(sf) })
args <- commandArgs(trailingOnly = TRUE)
polygons <- st_read(args[1], quiet = TRUE)
expected <- poly2nb(polygons, queen = TRUE)
n <- length(expected)
gal <- read.gal(args[2], override.id = TRUE)
gwt <- suppressWarnings(read.gwt2nb(args[3], region.id = seq_len(n)))
weights <- nb2listw(expected, style = "W")$weights
problems <- character(0)
for (i in seq_len(n)) {
  want <- sort(expected[[i]])
  if (!identical(as.integer(sort(gal[[i]])), as.integer(want)))
    problems <- c(problems, sprintf("GAL object %d: %s, spdep %s", i, paste(sort(gal[[i]]), collapse = " "),
                                    paste(want, collapse = " ")))
  order <- order(gwt[[i]])
  if (!identical(as.integer(gwt[[i]][order]), as.integer(want))) {
    problems <- c(problems, sprintf("GWT object %d neighbours differ", i))
  } else {
    read <- attr(gwt, "GeoDa")$dist[[i]][order]
    w <- weights[[i]][order(expected[[i]])]
    if (max(abs(read - w)) > 1e-6)
      problems <- c(problems, sprintf("GWT object %d weights %s, spdep %s", i, paste(read, collapse = " "),
                                      paste(w, collapse = " ")))
  }
}
if (length(gal) != n) problems <- c(problems, sprintf("GAL has %d objects, spdep %d", length(gal), n))
cat(if (length(problems)) paste(problems, collapse = "\n") else "same", "\n")
