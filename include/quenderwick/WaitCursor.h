#pragma once
// Shows the busy cursor for the life of a scope; nested instances stack. Without a GUI
// application it does nothing.

#include "quenderwick_export.h"

class QUENDERWICK_EXPORT WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    // A copy shows the cursor once more, so that every instance restores exactly what it set.
    WaitCursor(const WaitCursor&);
    WaitCursor& operator=(const WaitCursor&) { return *this; }

private:
    bool mShown;
};
