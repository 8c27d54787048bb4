#include "Kestrels.h"

#include <cstring>

char Kestrels::sKRErrorString[1000] = "";

void Kestrels::sSetKRError(const char* text)
{
    if (!text) {
        sKRErrorString[0] = '\0';
        return;
    }
    std::strncpy(sKRErrorString, text, sizeof sKRErrorString - 1);
    sKRErrorString[sizeof sKRErrorString - 1] = '\0';
}

void Kestrels::sClearKRError()
{
    sKRErrorString[0] = '\0';
}

const char* Kestrels::KRError()
{
    return sKRErrorString;
}
