/*
 * Keeps the type number that the subclass hands to the constructor.
 */
#include "schemes/MSizeScheme.h"

MSizeScheme::MSizeScheme(int type) : mType(type) {}

MSizeScheme::~MSizeScheme() = default;

int MSizeScheme::GetType() const { return mType; }
