#pragma once
// Harnesses for the spatial-weight file readers: each reads the bytes as a file into a new set of
// a ten-object geography and aborts when a refused file left rows behind or an accepted one
// stored a neighbour that is not a live object. Called by libFuzzer's entry point or by the
// replay program that feeds stored files.

#include <cstddef>
#include <cstdint>

// Read once without an id dataset and once with integer ids 101 .. 110.
int FuzzGalWeights(const uint8_t* data, size_t size);
int FuzzGwtWeights(const uint8_t* data, size_t size);
int FuzzFmtWeights(const uint8_t* data, size_t size);

// The program's import step: the first byte chooses the suffix (GAL, GWT, FMT) and whether the
// integer dataset gives the ids; the rest is the file, imported into the polygons of FuzzProject.
// A refused file must say why and leave the geography's sets as they were; an accepted one adds
// one set, which is removed again.
int FuzzWeightsImport(const uint8_t* data, size_t size);
