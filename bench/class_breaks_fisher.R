# The peer of the class-breaks benchmark: classInt's exact natural breaks (style = "fisher") of the
# values in a file into n classes, timed inside R; prints the seconds of one classification.
# Run: Rscript class_breaks_fisher.R <values file> <classes>
suppressPackageStartupMessages(library(classInt))
args <- commandArgs(trailingOnly = TRUE)
x <- scan(args[1], quiet = TRUE)
n <- as.integer(args[2])
seconds <- system.time(classIntervals(x, n, style = "fisher"))[["elapsed"]]
cat(sprintf("values %d seconds %.6f\n", length(x), seconds))
