/*
 * Keeps the type number that a derived label scheme passes in.
 */
#include "schemes/MLabelScheme.h"

MLabelScheme::MLabelScheme(int type) : mType(type) {}

MLabelScheme::~MLabelScheme() = default;

int MLabelScheme::GetType() const { return mType; }
