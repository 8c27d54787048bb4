#pragma once
// Reads the streams of one data version for the life of the scope, then returns to the current one.

#include "VersionNumbers.h"

class LoadingVersionScope
{
public:
    explicit LoadingVersionScope(int version) { loadingVersionNumber = version; }
    ~LoadingVersionScope() { loadingVersionNumber = serializationVersionNumber; }
};
