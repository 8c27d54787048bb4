# The ColorBrewer palettes the built-in palettes follow, printed as "name index red green blue".
# Run with: Rscript brewer-palettes.R > brewer-palettes.txt  (Debian package r-cran-rcolorbrewer)
library(RColorBrewer)
for (name in c("Set1", "Set3")) {
  rgb <- col2rgb(brewer.pal(9, name))
  for (i in seq_len(ncol(rgb))) cat(name, i - 1, rgb[1, i], rgb[2, i], rgb[3, i], "\n")
}
rgb <- col2rgb(brewer.pal(5, "YlOrRd"))
for (i in seq_len(ncol(rgb))) cat("YlOrRd", i - 1, rgb[1, i], rgb[2, i], rgb[3, i], "\n")
