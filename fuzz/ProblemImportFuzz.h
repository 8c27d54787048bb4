#pragma once
// Fuzzing entry for the import of a first-generation problem file beyond its parse: the problem
// file, then its data sets and weight files, are imported into the harnesses' main window as the
// import command runs once its dialog is accepted (one provisional geography for every problem),
// and every problem is handed to the Regression plug-in's import.

#include <cstddef>
#include <cstdint>

// The input's parts (cut at the line "%%QVPART%%"): the problem file, then one file for each name
// it gives, in the order the problems give them (each problem's data set, then its weight files),
// written as "<name>.DAT" for a data set and "<name>.GAL" for weights. The project starts anew
// after each input.
int FuzzProblemImport(const uint8_t* data, size_t size);
