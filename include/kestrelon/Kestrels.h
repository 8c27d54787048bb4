#pragma once
// The geometry of one geography: its object chains, spatial index and coordinate system.
// It also holds the library-wide error text that ordinary failures leave behind.

class Kestrels
{
public:
    // Copies at most 999 characters of the text; a longer text is cut.
    static void sSetKRError(const char* text);
    static void sClearKRError();
    // Valid until the next set or clear.
    static const char* KRError();

private:
    static char sKRErrorString[1000];
};
