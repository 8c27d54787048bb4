/*
 * Adjusts an owner count; only a release from exactly one deletes.
 */
#include "schemes/SharedScheme.h"

SharedScheme::~SharedScheme() = default;

void SharedScheme::Release()
{
    if (mOwners-- == 1)
        delete this;
}

void SharedScheme::Retain() { ++mOwners; }
