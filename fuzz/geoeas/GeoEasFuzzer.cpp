// libFuzzer entry of the GEO-EAS importer (the replay runs it through fuzz_replay as fuzz.geoeas).

#include "TableImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzGeoEasImport(data, size); }
