#pragma once
// The missing-value rule of raster pixels: a pixel is missing when the marker has a kind and the
// pixel equals the member of its element, whichever kind code is set. 8- and 16-bit members hold
// their values widened to 32 bits; unsigned 16-bit pixels and half-float bit patterns are compared
// with the signed 32-bit member. Float comparisons are exact, so a NaN never matches.

#include "MissingFlag.h"

namespace RasterMissingRule {

inline bool IsMissing(double v, const MissingFlag& m) { return m.kind != 0 && v == m.valueDouble; }
inline bool IsMissing(float v, const MissingFlag& m) { return m.kind != 0 && v == m.valueFloat; }
inline bool IsMissing(qint8 v, const MissingFlag& m) { return m.kind != 0 && qint32(v) == m.valueInt8; }
inline bool IsMissing(qint16 v, const MissingFlag& m) { return m.kind != 0 && qint32(v) == m.valueInt16; }
inline bool IsMissing(qint32 v, const MissingFlag& m) { return m.kind != 0 && v == m.valueInt32; }
inline bool IsMissing(qint64 v, const MissingFlag& m) { return m.kind != 0 && v == m.valueInt64; }
inline bool IsMissing(quint8 v, const MissingFlag& m) { return m.kind != 0 && quint32(v) == m.valueUInt8; }
// Also the test of a half-float pixel, by its bit pattern.
inline bool IsMissing(quint16 v, const MissingFlag& m) { return m.kind != 0 && qint32(v) == m.valueInt32; }
inline bool IsMissing(quint32 v, const MissingFlag& m) { return m.kind != 0 && v == m.valueUInt32; }
inline bool IsMissing(quint64 v, const MissingFlag& m) { return m.kind != 0 && v == m.valueUInt64; }

} // namespace RasterMissingRule
