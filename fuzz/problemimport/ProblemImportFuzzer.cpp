// libFuzzer entry of the problem-file import run beyond its parse: data sets, weight files and the
// Regression plug-in's import (the replay runs it through fuzz_replay as fuzz.problemimport).

#include "ProblemImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzProblemImport(data, size); }
