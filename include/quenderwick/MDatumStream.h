#pragma once
// The stream form of MDatum inside project files. Writing always gives the current layout;
// reading follows the version of the stream being read (loadingVersionNumber).

#include "MDatum.h"

class QDataStream;

QDataStream& operator<<(QDataStream& stream, const MDatum& value);
// A kind that no value has fails the read as corrupt data and leaves the missing value.
QDataStream& operator>>(QDataStream& stream, MDatum& value);
