# Weight files written by R's spdep (Debian r-cran-spdep, r-cran-spdata) for spData's columbus
# neighbours, and what spdep reads back from them:
#   Rscript weightfiles.R > weightfiles.txt
# Files: columbus.gal (header "0 49 ...", objects named by columbus's region ids 1001 .. 1049, not in
# order), columbus-old.gal (header "49", objects numbered 1 .. 49), island.gal (the 5th object made
# an island by droplinks, so its record has count 0 and an empty neighbour line), text-ids.gal (region
# ids "A1" .. "A49"), columbus.gwt (objects numbered 1 .. 49, row-standardised weights, nb2listw
# style "W").
# Output lines (object numbers 0-based, neighbours in file order):
#   ids i: id                  the region id of object i (columbus.gal names objects by these)
#   <file> i: j ...            read.gal(file, override.id = TRUE) (the GAL files)
#   columbus.gwt i: j:w ...    read.gwt2nb(file) and its weights (attribute "GeoDa"$dist)
suppressPackageStartupMessages(library(spdep))
options(digits = 9)
nb <- col.gal.nb
island <- droplinks(nb, 5, sym = TRUE)
texts <- nb; attr(texts, "region.id") <- paste0("A", seq_along(nb))
numbered <- nb; attr(numbered, "region.id") <- seq_along(nb)
for (i in seq_along(nb)) cat("ids ", i - 1, ": ", attr(nb, "region.id")[i], "\n", sep = "")
write.nb.gal(nb, "columbus.gal", oldstyle = FALSE, shpfile = "columbus")
write.nb.gal(nb, "columbus-old.gal", oldstyle = TRUE)
write.nb.gal(island, "island.gal", oldstyle = TRUE)
write.nb.gal(texts, "text-ids.gal", oldstyle = FALSE, shpfile = "columbus", ind = "NAME")
write.sn2gwt(listw2sn(nb2listw(numbered, style = "W")), "columbus.gwt", shpfile = "columbus")
emit <- function(tag, read) for (i in seq_along(read)) {
  j <- read[[i]]; if (length(j) == 1 && j == 0) j <- integer(0)
  cat(tag, " ", i - 1, ":", sep = ""); if (length(j)) cat("", j - 1); cat("\n")
}
for (f in c("columbus.gal", "columbus-old.gal", "island.gal")) emit(f, read.gal(f, override.id = TRUE))
# Text ids are looked up by name: the region ids say which object each "A<n>" is.
emit("text-ids.gal", read.gal("text-ids.gal", region.id = paste0("A", seq_along(nb))))
g <- suppressWarnings(read.gwt2nb("columbus.gwt", region.id = seq_along(nb)))
d <- attr(g, "GeoDa")$dist
for (i in seq_along(g)) {
  cat("columbus.gwt ", i - 1, ":", sep = "")
  for (k in seq_along(g[[i]])) cat(" ", g[[i]][k] - 1, ":", format(d[[i]][k], digits = 9), sep = "")
  cat("\n")
}
