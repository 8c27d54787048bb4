/*
 * Instantiates the shared buffer template for double in this translation unit.
 */
#include "sharedDataPtr.h"

template class sharedDataPtr<double>;
