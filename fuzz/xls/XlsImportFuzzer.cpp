// libFuzzer entry of the Excel workbook import (the replay runs it through fuzz_replay as fuzz.xls).

#include "TableImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzXlsImport(data, size); }
