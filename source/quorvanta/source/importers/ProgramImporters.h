#pragma once
// The program's own kinds of imported file, in the order the import dialog's filter lists them.

#include "importers/ImporterRegistry.h"

#include <vector>

class ProgramImporters
{
public:
    static std::vector<ImporterRegistry::Kind> Kinds();
};
