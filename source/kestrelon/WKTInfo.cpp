/*
 * Compares two coordinate system descriptions field by field, from names and codes to units,
 * datum, spheroid and prime meridian.
 */
#include "WKTInfo.h"

bool WKTInfo::operator==(const WKTInfo& o) const
{
    // Names, codes and numbers must all match exactly, with no tolerance: factors of 0.3048 and
    // 0.3049 make two descriptions unequal, and so does a NaN on either side.
    return mPCSName == o.mPCSName && mGCSName == o.mGCSName && mPCSCode == o.mPCSCode && mGCSCode == o.mGCSCode
           && mProjectionName == o.mProjectionName && mProjectionCode == o.mProjectionCode
           && mParameters == o.mParameters && mLinearUnitName == o.mLinearUnitName
           && mAngularUnitName == o.mAngularUnitName && mLinearUnitCode == o.mLinearUnitCode
           && mAngularUnitCode == o.mAngularUnitCode && mLinearUnitFactor == o.mLinearUnitFactor
           && mAngularUnitFactor == o.mAngularUnitFactor && mDatumName == o.mDatumName
           && mSpheroidName == o.mSpheroidName && mDatumCode == o.mDatumCode && mSpheroidCode == o.mSpheroidCode
           && mSemiMajorAxis == o.mSemiMajorAxis && mInverseFlattening == o.mInverseFlattening
           && mPrimeMeridianLongitude == o.mPrimeMeridianLongitude && mPrimeMeridianCode == o.mPrimeMeridianCode
           && mPrimeMeridianName == o.mPrimeMeridianName;
}
