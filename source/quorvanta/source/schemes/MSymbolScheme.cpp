/*
 * Stores the type number given by the subclass and reports it.
 */
#include "schemes/MSymbolScheme.h"

MSymbolScheme::MSymbolScheme(int type) : mType(type) {}

MSymbolScheme::~MSymbolScheme() = default;

int MSymbolScheme::GetType() const { return mType; }
