#pragma once
// What one well-known-text coordinate-system description says, element by element, as parsed.
// A code is 0 when the text had no such element, -1 when the element had no EPSG authority.

#include "kestrelon_export.h"

#include <QMap>
#include <QString>

#include <cstdint>

class KESTRELON_EXPORT WKTInfo
{
public:
    WKTInfo() = default;

    bool operator==(const WKTInfo& other) const;
    bool operator!=(const WKTInfo& other) const { return !(*this == other); }

    QString mPCSName;
    QString mGCSName;
    int32_t mPCSCode = 0;
    int32_t mGCSCode = 0;
    QString mProjectionName;
    int32_t mProjectionCode = 0;
    QMap<QString, double> mParameters;
    QString mLinearUnitName;
    QString mAngularUnitName;
    int32_t mLinearUnitCode = 0;
    int32_t mAngularUnitCode = 0;
    double mLinearUnitFactor = 0.0;
    double mAngularUnitFactor = 0.0;
    QString mDatumName;
    QString mSpheroidName;
    int32_t mDatumCode = 0;
    int32_t mSpheroidCode = 0;
    double mSemiMajorAxis = 0.0;
    double mInverseFlattening = 0.0;
    double mPrimeMeridianLongitude = 0.0;
    int32_t mPrimeMeridianCode = 0;
    QString mPrimeMeridianName;
};
