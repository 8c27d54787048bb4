# The dataset-export benchmark's R peer: the same table as the benchmark's export (one row per
# object and stamp: ObjectId, Start, End and the datasets' values), built in memory, then written by
# write.csv. Prints the seconds write.csv took.
#   Rscript export_write_csv.R OBJECTS DATASETS STAMPS FILE
args <- commandArgs(trailingOnly = TRUE)
objects <- as.integer(args[1])
datasets <- as.integer(args[2])
stamps <- as.integer(args[3])
i <- rep(seq_len(objects) - 1L, times = stamps)
k <- rep(seq_len(stamps) - 1L, each = objects)
table <- data.frame(ObjectId = i, Start = k * 10L, End = k * 10L + 10L)
for (d in seq_len(datasets) - 1L)
  table[[paste0("d", d)]] <- ((i * 37 + d * 11 + k * 5) %% 10007) / 7
seconds <- system.time(write.csv(table, args[4], row.names = FALSE))[["elapsed"]]
cat(seconds, "\n")
