#pragma once
// The stream form of MDatum inside project files. Writing always gives the current layout;
// reading follows the version of the stream being read (loadingVersionNumber).

#include "quenderwick_export.h"

#include "MDatum.h"

class QDataStream;

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const MDatum& value);
// A kind that no value has fails the read as corrupt data and leaves the missing value.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, MDatum& value);
