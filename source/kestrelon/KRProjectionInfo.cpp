/*
 * Keeps one coordinate system in step across three forms: numeric codes looked up in catalogue
 * tables, values taken from well-known text, and a binary stream record. Setting a projected or
 * geographic code cascades through the datum to the spheroid and prime meridian, while SetWKTInfo
 * applies codes first and then lays the text's own values over them. In the code fields -1 stands
 * for unset and 0 for defined by text, in which case the name and number fields carry the
 * definition. ConstructWKTString turns that state back into text, and Restore calls it for records
 * that hold no text. Angle conversions depend on the current angular unit, so the unit has to be
 * set before they are used.
 */
#include "KRProjectionInfo.h"

#include "EPSGProjectedTable.h"
#include "KRNumberText.h"
#include "KRProjectionCatalogue.h"
#include "Kestrels.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Rejects zero, negatives, infinity and NaN, since the factor is used as a divisor when converting
// from radians.
bool UsableFactor(double factor) { return std::isfinite(factor) && factor > 0.0; }

// A factor read from text, snapped to the degree or grad it stands for: texts carry these
// factors to 15 or 16 digits, which would put 90 degrees just beyond the pole.
double SnappedAngularFactor(double factor)
{
    // The tolerance is relative. 0.0174532925199433 differs from pi/180 by about 5e-18, far inside
    // 1.7e-14, so it snaps; a factor such as 1.0 matches neither candidate and is returned
    // unchanged.
    for (double exact : { kPi / 180.0, kPi / 200.0 })
        if (std::fabs(factor - exact) <= exact * 1e-12)
            return exact;
    return factor;
}

// Reads DDD.MMSSsss (withSeconds) or DDD.MMm from the decimal digits of the value, so that the
// minutes and seconds are the digits as written ("1.5" reads 50 minutes).
double ReadSexagesimal(double x, bool withSeconds)
{
    // Result is in decimal degrees. With seconds, 12.3456 gives 12 + 34/60 + 56/3600, about
    // 12.58222. Working on digits avoids binary rounding: 0.57 * 100 is slightly below 57 and
    // would truncate to 56 minutes.
    double d = std::trunc(x);
    // Taken from x and not from d, because -0.3 truncates to zero and would lose its sign; here it
    // gives -30/60 = -0.5.
    const double sign = x < 0 ? -1.0 : 1.0;
    const std::string text = KRNumberText::Format(x);
    const std::string::size_type point = text.find('.');
    if (point == std::string::npos || point == 0 || point + 1 >= text.size())
        return d;
    const std::string after = text.substr(point + 1);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string minutes(1, after[0]);
    // A single digit after the point means tens of minutes, so a zero is appended: "5" becomes 50.
    minutes += (after.size() > 1 && isDigit(after[1])) ? after[1] : '0';
    d += sign * std::atoi(minutes.c_str()) / 60.0;
    // Seconds begin at the third decimal. With only two decimals, as in 12.34, there are none to
    // add.
    if (withSeconds && after.size() >= 3) {
        std::string seconds(1, after[2]);
        if (after.size() > 3 && isDigit(after[3])) {
            seconds += after[3];
            seconds += '.';
            // Digits past the fourth decimal are fractions of a second: 12.345678 gives the text
            // "56.78". The position may equal the length of the string, in which case substr
            // returns an empty string and "56." still reads as 56.
            seconds += after.substr(4, 61);
        } else {
            seconds += '0';
        }
        double s = 0.0;
        std::from_chars(seconds.data(), seconds.data() + seconds.size(), s); // reads the leading number
        d += sign * s / 3600.0;
    }
    return d;
}
} // namespace

KRProjectionInfo::KRProjectionInfo() = default;

bool KRProjectionInfo::IsValid() const
{
    // A value of 0 passes, because a datum, spheroid, unit or meridian described by text is as
    // complete as one with a code. Only -1 counts as missing.
    if (mDatum == -1 || mSpheroid == -1 || mAngularUnit == -1 || mPrimeMeridian == -1)
        return false;
    // A linear unit is demanded only once a projection method is set; coordinates without one are
    // plain angles.
    if (mCoordTransformation != -1 && mLinearUnit == -1)
        return false;
    return true;
}

void KRProjectionInfo::AddParameter(EPSGParameter code, const KRProjParameter& parameter)
{
    mParameters.insert(code, parameter);
}

// The name comes from the catalogue. A code with no row is still stored, with an empty name, and
// an entry already held under the same code is replaced.
void KRProjectionInfo::AddParameter(EPSGParameter code, double value)
{
    const KRProjectionCatalogue::ParameterName* row = KRProjectionCatalogue::FindParameterName(code);
    mParameters.insert(code, KRProjParameter(row ? QString::fromLatin1(row->name) : QString(), value));
}

// On false, value is left untouched, so a caller can preload its own default.
bool KRProjectionInfo::GetParameterValue(EPSGParameter code, double& value) const
{
    const auto it = mParameters.constFind(code);
    if (it == mParameters.constEnd())
        return false;
    value = it->mValue;
    return true;
}

// Stores the code before looking it up, as the angular unit, meridian, spheroid and datum setters
// do. False therefore means that the code changed while the name and numbers still hold what they
// had before.
bool KRProjectionInfo::SetLinearUnit(EPSGLinearUnit code)
{
    mLinearUnit = code;
    const KRProjectionCatalogue::LinearUnit* row = KRProjectionCatalogue::FindLinearUnit(code);
    if (!row) {
        Kestrels::sSetKRError("Unknown linear unit");
        return false;
    }
    mLinUnitName = QString::fromLatin1(row->name);
    mLinUnitConversion = row->metresPerUnit;
    return true;
}

bool KRProjectionInfo::SetAngularUnit(EPSGAngularUnit code)
{
    mAngularUnit = code;
    const KRProjectionCatalogue::AngularUnit* row = KRProjectionCatalogue::FindAngularUnit(code);
    if (!row) {
        char text[64];
        std::snprintf(text, sizeof text, "Unknown angular unit (code %d)", code);
        Kestrels::sSetKRError(text);
        return false;
    }
    mAngUnitName = QString::fromLatin1(row->name);
    mAngUnitConversion = row->radiansPerUnit;
    return true;
}

bool KRProjectionInfo::SetPrimeMeridian(EPSGMeridian code)
{
    mPrimeMeridian = code;
    const KRProjectionCatalogue::Meridian* row = KRProjectionCatalogue::FindMeridian(code);
    if (!row) {
        Kestrels::sSetKRError("Unknown meridian");
        return false;
    }
    mPrimeMeridianName = QString::fromLatin1(row->name);
    mPrimeMeridianLongitude = row->longitude;
    return true;
}

bool KRProjectionInfo::SetSpheroid(EPSGSpheroid code)
{
    mSpheroid = code;
    const KRProjectionCatalogue::Spheroid* row = KRProjectionCatalogue::FindSpheroid(code);
    if (!row) {
        Kestrels::sSetKRError("Unknown spheroid code");
        return false;
    }
    mSpheroidName = QString::fromLatin1(row->name);
    mSemiMajorAxis = row->semiMajorAxis;
    mInverseFlattening = row->inverseFlattening;
    return true;
}

// Also sets the spheroid and prime meridian that the datum row refers to. Their results are not
// passed on, so true means just that the datum itself was found. The angular unit is not touched,
// which SetWKTInfo has to allow for.
bool KRProjectionInfo::SetDatum(EPSGDatum code)
{
    mDatum = code;
    const KRProjectionCatalogue::Datum* row = KRProjectionCatalogue::FindDatum(code);
    if (!row) {
        Kestrels::sSetKRError("Unknown datum");
        return false;
    }
    SetSpheroid(row->spheroid);
    SetPrimeMeridian(row->meridian);
    mDatumName = QString::fromUtf8(row->name);
    return true;
}

bool KRProjectionInfo::SetGeographicCS(EPSGGeographicCS code)
{
    mGeographicCS = code;
    mProjectionName = QStringLiteral("Unprojected");
    // Set before the lookup, so degrees are in force even when the geographic code turns out to be
    // unknown.
    SetAngularUnit(9102);
    const KRProjectionCatalogue::GeographicCS* row = KRProjectionCatalogue::FindGeographicCS(code);
    if (!row) {
        Kestrels::sSetKRError("Unknown geographic coordinate system code");
        return false;
    }
    SetDatum(row->datum);
    mGeographicCSName = QString::fromUtf8(row->name);
    return true;
}

// Replaces the projection name with the catalogue's name for the method. Unlike the other setters,
// it reports an unknown code only through its result and sets no error text.
bool KRProjectionInfo::SetCoordTransformation(EPSGCoordTransformation code)
{
    mCoordTransformation = code;
    const KRProjectionCatalogue::Method* row = KRProjectionCatalogue::FindMethod(code);
    if (!row)
        return false;
    mProjectionName = QString::fromLatin1(row->name);
    return true;
}

// For a listed code the conversion is fixed by the code alone, and mAngUnitConversion is consulted
// only for codes 0 and -1. Any other code fails and leaves r unchanged. As a check on the factors,
// 100 units of 9105 or 1600 units of 9114 both give pi/2.
bool KRProjectionInfo::ConvertAngleToRadians(double x, double& r) const
{
    switch (mAngularUnit) {
    case 9101: r = x; return true;
    case 9102: r = x * kPi / 180.0; return true;
    case 9103: r = x * kRadiansPerDegree / 60.0; return true;
    case 9104: r = x * kRadiansPerDegree / 3600.0; return true;
    case 9105:
    case 9106: r = x * kPi / 200.0; return true;
    case 9109: r = x * 0.000001; return true;
    case 9110: r = ReadSexagesimal(x, true) * kPi / 180.0; return true;
    case 9111: r = ReadSexagesimal(x, false) * kPi / 180.0; return true;
    case 9112: r = x * kPi / 20000.0; return true;
    case 9113: r = x * kPi / 2000000.0; return true;
    case 9114: r = x * kPi / 3200.0; return true;
    case 0:
    case -1:
        // A unit defined by text (or left unset by a datum code) still has its factor.
        if (!UsableFactor(mAngUnitConversion))
            return false;
        r = x * SnappedAngularFactor(mAngUnitConversion);
        return true;
    default: return false;
    }
}

// Inverse of ConvertAngleToRadians, with the same set of accepted codes; a unit added to one
// switch needs its counterpart in the other.
bool KRProjectionInfo::ConvertAngleFromRadians(double x, double& r) const
{
    switch (mAngularUnit) {
    case 9101: r = x; return true;
    case 9102: r = x / 0.017453292519943295; return true;
    case 9103: r = x / 0.0002908882086657216; return true;
    case 9104: r = x / 0.00000484813681109536; return true;
    case 9105:
    case 9106: r = x / 0.015707963267948967; return true;
    case 9109: r = x / 0.000001; return true;
    case 9110:
    case 9111: {
        // Packs degrees, minutes and seconds into decimal digits. About 12.58222 degrees splits
        // into 12, 34 and 56, giving 12 + 0.34 + 0.0056 = 12.3456. Truncation is toward zero, so
        // for negative angles each part is negative too: -1.5 degrees becomes -1.30. Code 9111
        // stops at whole minutes.
        const double c = x / 0.017453292519943295;
        const double d = std::trunc(c);
        const double f = c - d;
        const double m = std::trunc(f * 60.0);
        const double s = (f * 60.0 - m) * 60.0;
        r = mAngularUnit == 9110 ? d + m / 100.0 + s / 10000.0 : d + m / 100.0;
        return true;
    }
    case 9112: r = x * 20000.0 / kPi; return true;
    case 9113: r = x * 2000000.0 / kPi; return true;
    case 9114: r = x * 3200.0 / kPi; return true;
    case 0:
    case -1:
        if (!UsableFactor(mAngUnitConversion))
            return false;
        r = x / SnappedAngularFactor(mAngUnitConversion);
        return true;
    default: return false;
    }
}

// Goes through radians for units other than degrees: a parameter of 100 in unit 9105 becomes pi/2
// and then 90 degrees. Fails, leaving degrees unset, when the unit has no usable factor.
bool KRProjectionInfo::ParameterAngleToDegrees(double value, double& degrees) const
{
    switch (mAngularUnit) {
    case 9102:
    case 9110:
    case 9111:
        // Parameters of the sexagesimal units are held as decimal degrees.
        degrees = value;
        return true;
    default: {
        double radians = 0.0;
        if (!ConvertAngleToRadians(value, radians))
            return false;
        degrees = radians / kRadiansPerDegree;
        return true;
    }
    }
}

bool KRProjectionInfo::SetProjectedCS(EPSGProjectedCS code)
{
    // The code is stored and the parameters are emptied before the lookup, so an unknown code
    // leaves no parameters behind.
    mProjectedCS = code;
    // Parameters of an earlier system would corrupt this one's projection.
    mParameters.clear();
    const EPSGProjectedTable::Row* row = EPSGProjectedTable::Find(code);
    if (!row) {
        Kestrels::sSetKRError("Unknown projection code");
        return false;
    }
    // The results of these four setters are not checked: true means that the projected system has
    // a row in the table.
    SetDatum(row->datum);
    SetCoordTransformation(row->method);
    SetLinearUnit(row->linearUnit);
    SetAngularUnit(row->angularUnit);
    mProjectedCSName = QString::fromLatin1(row->name);
    for (int i = 0; i < row->parameterCount; ++i)
        AddParameter(row->parameters[i].code, row->parameters[i].value);
    return true;
}

// Tries the exact key first and then scans without regard to case, also accepting spaces for
// underscores, so "central meridian" satisfies "Central_Meridian". The scan takes the first match
// in key order.
bool KRProjectionInfo::InsertParameter(const QMap<QString, double>& wkt, const QString& name, EPSGParameter code)
{
    auto found = wkt.constFind(name);
    if (found == wkt.constEnd()) {
        QString spaced = name;
        spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
        for (auto it = wkt.constBegin(); it != wkt.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0
                || it.key().compare(spaced, Qt::CaseInsensitive) == 0) {
                found = it;
                break;
            }
        }
    }
    if (found == wkt.constEnd())
        return false;
    // Stored under the requested name and not the text's spelling, so text built later from the
    // parameters uses one form of the name.
    mParameters.insert(code, KRProjParameter(name, found.value()));
    return true;
}

// Runs the catalogue's list of steps for the method, turning named text values into coded
// parameters. It does not clear mParameters: entries with other codes stay, and on false those
// inserted before the failing step stay as well.
bool KRProjectionInfo::SetWKTParameters(EPSGCoordTransformation method, const QMap<QString, double>& wkt)
{
    const KRProjectionCatalogue::Method* row = KRProjectionCatalogue::FindMethod(method);
    if (!row || !row->hasResult)
        return false;
    const KRProjectionCatalogue::Step* steps = KRProjectionCatalogue::Steps(*row);
    for (int i = 0; i < row->stepCount; ++i) {
        const KRProjectionCatalogue::Step& step = steps[i];
        const QString name = QString::fromLatin1(step.name);
        switch (step.kind) {
        // A required name that is not found ends the whole run, since the projection cannot be
        // computed without it.
        case KRProjectionCatalogue::Step::Required:
            if (!InsertParameter(wkt, name, step.code))
                return false;
            break;
        case KRProjectionCatalogue::Step::IfPresent:
            if (wkt.contains(name))
                InsertParameter(wkt, name, step.code);
            break;
        case KRProjectionCatalogue::Step::Default:
            // The text's value wins when the name is there, otherwise the catalogue's value is
            // used. The Always step below ignores the text altogether.
            mParameters.insert(step.code, KRProjParameter(name, wkt.value(name, step.value)));
            break;
        case KRProjectionCatalogue::Step::Always:
            mParameters.insert(step.code, KRProjParameter(name, step.value));
            break;
        }
    }
    // Method 9812 needs work that a step list cannot express: its azimuth may be given directly or
    // by two points on the centre line.
    if (method != 9812)
        return true;

    // A given azimuth takes precedence, and the points are then not looked at. Without it all four
    // point coordinates must be present, or the method fails.
    if (wkt.contains(QStringLiteral("Azimuth"))) {
        InsertParameter(wkt, QStringLiteral("Azimuth"), 8813);
    } else {
        const char* const pointKeys[] = { "Latitude_Of_1st_Point", "Longitude_Of_1st_Point", "Latitude_Of_2nd_Point",
                                          "Longitude_Of_2nd_Point" };
        double v[4];
        for (int i = 0; i < 4; ++i) {
            const QString key = QString::fromLatin1(pointKeys[i]);
            if (!wkt.contains(key))
                return false;
            v[i] = wkt.value(key);
        }
        // Initial bearing from the first point to the second, in (-180, 180].
        const double phi1 = v[0] * kRadiansPerDegree, phi2 = v[2] * kRadiansPerDegree;
        // The coordinates are taken as degrees, in the order of pointKeys: latitude and longitude
        // of the first point, then of the second. From (0, 0) to latitude 0, longitude 10 the
        // terms are atan2(sin 10°, 0), an azimuth of 90; to latitude 10, longitude 0 it is 0.
        const double dLambda = (v[3] - v[1]) * kPi / 180.0;
        const double azimuth =
            std::atan2(std::sin(dLambda) * std::cos(phi2),
                       std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda))
            * 180.0 / kPi;
        mParameters.insert(8813, KRProjParameter(QStringLiteral("Azimuth"), azimuth));
    }
    if (wkt.contains(QStringLiteral("XY_Plane_Rotation")))
        InsertParameter(wkt, QStringLiteral("XY_Plane_Rotation"), 8814);
    else
        mParameters.insert(8814, KRProjParameter(QStringLiteral("XY_Plane_Rotation"), 0.0));
    return true;
}

// ---- Well-known text and the projection record ----

namespace {
// Matches on the prefix, so numbered names count separately: "Standard_Parallel_1" and
// "Standard_Parallel_2" give 2. SetWKTProjection uses the count to tell apart methods that share
// one projection name.
int CountStandardParallels(const QMap<QString, double>& wkt)
{
    int n = 0;
    for (auto it = wkt.constBegin(); it != wkt.constEnd(); ++it)
        if (it.key().startsWith(QLatin1String("Standard_Parallel"), Qt::CaseInsensitive)
            || it.key().startsWith(QLatin1String("Standard parallel"), Qt::CaseInsensitive))
            ++n;
    return n;
}

QString Num(double v) { return KRNumberText::FormatQ(v); }
} // namespace

// The order matters: codes fill in catalogue values first, and the text's names and numbers then
// replace them. The results of the individual setters are ignored and the function returns true on
// each path, so a caller that needs a complete system should ask IsValid.
bool KRProjectionInfo::SetWKTInfo(const WKTInfo& r)
{
    mWKTInfo = r;
    if (r.mPCSCode > 0)
        SetProjectedCS(r.mPCSCode);
    if (r.mGCSCode > 0)
        SetGeographicCS(r.mGCSCode);
    if (!r.mProjectionName.isEmpty()) {
        mProjectedCSName = r.mPCSName;
        mProjectionName = r.mProjectionName;
        // The projection is now described by the text, so the code is set to 0, even if
        // SetProjectedCS has just stored one. The parameters that call loaded remain and are
        // overwritten code by code below.
        mProjectedCS = 0;
        if (r.mProjectionCode > 0) {
            SetCoordTransformation(r.mProjectionCode);
            // Uses mCoordTransformation, which the preceding call has just set; resolving the
            // method must come before reading its parameters.
            SetWKTParameters(mCoordTransformation, r.mParameters);
        } else if (SetWKTProjection(r.mProjectionName, r.mParameters)) {
            SetWKTParameters(mCoordTransformation, r.mParameters);
        }
        if (r.mLinearUnitCode > 0)
            SetLinearUnit(r.mLinearUnitCode);
        else
            mLinearUnit = 0;
        // The unit's name and factor come from the text even when its code was recognised, so the
        // text's precision is kept.
        mLinUnitName = r.mLinearUnitName;
        mLinUnitConversion = r.mLinearUnitFactor;
    }
    mGeographicCSName = r.mGCSName;
    mGeographicCS = 0;
    // A datum code settles the spheroid and meridian too, so the text's own values for them are
    // used only when there is no such code.
    if (r.mDatumCode > 0) {
        SetDatum(r.mDatumCode);
        // The datum says nothing of the angular unit: keep the text's factor so that points
        // can still be converted (the unit's code is left as it was).
        if (UsableFactor(r.mAngularUnitFactor) && mAngularUnit <= 0) {
            mAngUnitName = r.mAngularUnitName;
            mAngUnitConversion = r.mAngularUnitFactor;
        }
        return true;
    }
    mDatum = 0;
    mDatumName = r.mDatumName;
    if (r.mSpheroidCode > 0) {
        SetSpheroid(r.mSpheroidCode);
    } else {
        mSpheroid = 0;
        mSpheroidName = r.mSpheroidName;
        mSemiMajorAxis = r.mSemiMajorAxis;
        mInverseFlattening = r.mInverseFlattening;
    }
    if (r.mPrimeMeridianCode > 0) {
        SetPrimeMeridian(r.mPrimeMeridianCode);
    } else {
        mPrimeMeridian = 0;
        mPrimeMeridianName = r.mPrimeMeridianName;
        mPrimeMeridianLongitude = r.mPrimeMeridianLongitude;
    }
    if (r.mAngularUnitCode > 0)
        SetAngularUnit(r.mAngularUnitCode);
    else
        mAngularUnit = 0;
    // Replaces what SetAngularUnit filled in. For a recognised code the conversions still go by
    // the code; with code 0 this factor is the one they use.
    mAngUnitName = r.mAngularUnitName;
    mAngUnitConversion = r.mAngularUnitFactor;
    return true;
}

// Finds the method by exact name and, where the row asks for it, by the number of standard
// parallels. The text's name is kept in either case, and the method is unchanged on false. No
// parameters are read here; SetWKTParameters does that next.
bool KRProjectionInfo::SetWKTProjection(const QString& name, const QMap<QString, double>& wkt)
{
    mProjectionName = name;
    int count = 0;
    const KRProjectionCatalogue::WKTProjectionName* rows = KRProjectionCatalogue::WKTProjectionNames(count);
    // -1 means not counted yet: the parameters are counted at most once, and only if a matching
    // row needs the number.
    int parallels = -1;
    for (int i = 0; i < count; ++i) {
        if (name != QLatin1String(rows[i].name))
            continue;
        // A row with 0 accepts any number of parallels. Otherwise the count must agree, and the
        // search moves on to the next row of the same name.
        if (rows[i].standardParallels != 0) {
            if (parallels < 0)
                parallels = CountStandardParallels(wkt);
            if (parallels != rows[i].standardParallels)
                continue;
        }
        mCoordTransformation = rows[i].method;
        return true;
    }
    return false;
}

// Each entry ends in a comma because ConstructWKTString puts UNIT straight after this string; with
// no parameters the result is empty and the text still joins correctly. Entries come out in order
// of parameter code.
QString KRProjectionInfo::MakeParameterString() const
{
    QString s;
    for (auto it = mParameters.constBegin(); it != mParameters.constEnd(); ++it)
        s += QStringLiteral("PARAMETER[\"%1\",%2],").arg(it->mName, Num(it->mValue));
    return s;
}

QString KRProjectionInfo::GetGEOGCSString() const
{
    // Passing all the strings in one arg call replaces the markers in a single pass, so a "%1"
    // inside a name is not taken for a marker. Chained calls would lose that.
    QString s = QStringLiteral("GEOGCS[\"%1\",DATUM[\"%2\",SPHEROID[\"%3\",%4,%5]],PRIMEM[\"%6\",%7],UNIT[\"%8\",%9]")
                    .arg(mGeographicCSName, mDatumName, mSpheroidName, Num(mSemiMajorAxis), Num(mInverseFlattening),
                         mPrimeMeridianName, Num(mPrimeMeridianLongitude), mAngUnitName, Num(mAngUnitConversion));
    // The outer bracket is still open at this point, so that AUTHORITY falls inside GEOGCS.
    // ConstructWKTString closes PROJCS in the same way.
    if (GetGCSCode() > 0)
        s += QStringLiteral(",AUTHORITY[\"EPSG\",%1]").arg(GetGCSCode());
    return s + QLatin1Char(']');
}

QString KRProjectionInfo::ConstructWKTString() const
{
    // An empty projection name is what marks a system as geographic here, and the GEOGCS part then
    // stands alone.
    if (mProjectionName.isEmpty())
        return GetGEOGCSString();
    QString s = QStringLiteral("PROJCS[\"%1\",%2,PROJECTION[\"%3\"],%4UNIT[\"%5\",%6]")
                    .arg(mProjectedCSName, GetGEOGCSString(), mProjectionName, MakeParameterString(), mLinUnitName,
                         Num(mLinUnitConversion));
    if (GetPCSCode() > 0)
        s += QStringLiteral(",AUTHORITY[\"EPSG\",%1]").arg(GetPCSCode());
    return s + QLatin1Char(']');
}

// Compares the two defining numbers exactly, without tolerance, and ignores codes and names.
// Spheroids of equal axis with inverse flattenings 298.257222101 and 298.257223563 are different.
bool KRProjectionInfo::SpheroidsEqual(const KRProjectionInfo& a, const KRProjectionInfo& b)
{
    return a.mSemiMajorAxis == b.mSemiMajorAxis && a.mInverseFlattening == b.mInverseFlattening;
}

// ---- The projection record ----

namespace {
// Bytes left in the stream, or -1 when the stream cannot tell.
qint64 BytesLeft(QDataStream& in)
{
    QIODevice* device = in.device();
    return (device && !device->isSequential()) ? device->bytesAvailable() : -1;
}

// A count of entries of at least minEntryBytes each must fit in what is left.
bool CountFits(QDataStream& in, quint32 count, qint64 minEntryBytes)
{
    const qint64 left = BytesLeft(in);
    // The count is widened before multiplying: 0x10000000 entries of 16 bytes would wrap to 0 in
    // 32 bits and pass. When the size is unknown the check is skipped and the read loops stop at
    // the first failed entry.
    if (left >= 0 && qint64(count) * minEntryBytes > left) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

void WriteParameterMap(QDataStream& out, const QMap<int, KRProjParameter>& map)
{
    out << quint32(map.size());
    // Writes from the highest key down. The reader inserts by key and accepts any order, but
    // changing this would change the bytes of the record.
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        out << qint32(it.key()) << it->mName << it->mValue;
    }
}

bool ReadParameterMap(QDataStream& in, QMap<int, KRProjParameter>& map)
{
    quint32 n = 0;
    in >> n;
    map.clear();
    // The smallest entry is a 4-byte key, a 4-byte string length and an 8-byte double, 16 bytes in
    // all. ReadNameMap has no integer key and uses 12.
    if (in.status() != QDataStream::Ok || !CountFits(in, n, 16))
        return false;
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        qint32 key = 0;
        KRProjParameter p;
        in >> key >> p.mName >> p.mValue;
        // The status is tested again after the read so that a half-read entry at the end of a
        // cut-off stream is not inserted.
        if (in.status() == QDataStream::Ok)
            map.insert(key, p);
    }
    return in.status() == QDataStream::Ok;
}

void WriteNameMap(QDataStream& out, const QMap<QString, double>& map)
{
    out << quint32(map.size());
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        out << it.key() << it.value();
    }
}

bool ReadNameMap(QDataStream& in, QMap<QString, double>& map)
{
    quint32 n = 0;
    in >> n;
    map.clear();
    if (in.status() != QDataStream::Ok || !CountFits(in, n, 12))
        return false;
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        QString key;
        double value = 0.0;
        in >> key >> value;
        if (in.status() == QDataStream::Ok)
            map.insert(key, value);
    }
    return in.status() == QDataStream::Ok;
}

// Reads an integer stored with its lowest byte first, whatever the byte order of the stream or the
// machine: bytes 01 02 00 00 give 513. On a short read value is left alone.
template <typename T>
bool ReadRaw(QDataStream& in, T& value)
{
    unsigned char bytes[sizeof(T)];
    if (in.readRawData(reinterpret_cast<char*>(bytes), int(sizeof bytes)) != int(sizeof bytes))
        return false;
    value = qFromLittleEndian<T>(bytes);
    return true;
}

bool ReadRawDouble(QDataStream& in, double& value)
{
    quint64 bits = 0;
    if (!ReadRaw(in, bits))
        return false;
    // Copying the bits keeps the stored pattern as it is; a numeric conversion from quint64 would
    // give a different value.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// A 4-byte length and that many bytes of 8-bit text, read as UTF-8 up to the first NUL.
bool ReadRawText(QDataStream& in, QString& text)
{
    qint32 n = 0;
    if (!ReadRaw(in, n) || n < 0)
        return false;
    const qint64 left = BytesLeft(in);
    // A length greater than the remaining bytes is refused before any memory is taken. On a stream
    // of unknown size, the loop below grows the buffer by at most 1 MiB ahead of the data that has
    // arrived.
    if (left >= 0 && n > left)
        return false;
    QByteArray bytes;
    constexpr qint32 kStep = 1 << 20; // grows with what the stream really holds
    while (bytes.size() < n) {
        const int chunk = int(std::min<qint64>(kStep, n - bytes.size()));
        const int old = bytes.size();
        bytes.resize(old + chunk);
        if (in.readRawData(bytes.data() + old, chunk) != chunk)
            return false;
    }
    // All n bytes have been consumed by now, so the next field starts in the right place even if
    // the text ended early at a NUL.
    const int nul = bytes.indexOf('\0');
    text = QString::fromUtf8(nul >= 0 ? bytes.left(nul) : bytes);
    return true;
}
} // namespace

// Writes the newest layout and no version number, so the caller has to keep one above 104003 and
// hand it to Restore. The order and widths of the fields are the format: a change here needs the
// same change in Restore, under a new version.
void KRProjectionInfo::Save(QDataStream& out) const
{
    out << qint32(mCoordTransformation) << qint32(mGeographicCS) << qint32(mProjectedCS) << qint32(mDatum)
        << qint32(mLinearUnit) << qint32(mAngularUnit) << qint32(mPrimeMeridian) << qint32(mSpheroid);
    out << mPrimeMeridianLongitude << mSemiMajorAxis << mInverseFlattening << mAngUnitConversion << mLinUnitConversion;
    out << mProjectedCSName << mProjectionName << mGeographicCSName << mDatumName << mSpheroidName << mAngUnitName
        << mLinUnitName << mPrimeMeridianName;
    WriteParameterMap(out, mParameters);
    const WKTInfo& w = mWKTInfo;
    out << w.mPCSName << w.mGCSName << qint32(w.mPCSCode) << qint32(w.mGCSCode) << w.mProjectionName
        << qint32(w.mProjectionCode);
    WriteNameMap(out, w.mParameters);
    out << w.mLinearUnitName << w.mAngularUnitName << qint32(w.mLinearUnitCode) << qint32(w.mAngularUnitCode)
        << w.mLinearUnitFactor << w.mAngularUnitFactor << w.mDatumName << w.mSpheroidName << qint32(w.mDatumCode)
        << qint32(w.mSpheroidCode) << w.mSemiMajorAxis << w.mInverseFlattening << w.mPrimeMeridianLongitude
        << qint32(w.mPrimeMeridianCode) << w.mPrimeMeridianName;
    out << mWKTString;
}

// Reads four generations of the record: up to 104000 the raw layout; 104001 and 104002 a short
// text section without codes; 104003 the codes as well; later ones also the finished text. Fields
// are overwritten as they are read, so after false the object may be partly changed.
bool KRProjectionInfo::Restore(QDataStream& in, int version)
{
    if (version <= 104000)
        return RestoreRawLayout(in);

    // Read as fixed 32-bit values and then assigned, in the order in which Save writes them.
    qint32 codes[8] = {};
    for (qint32& c : codes)
        in >> c;
    mCoordTransformation = codes[0];
    mGeographicCS = codes[1];
    mProjectedCS = codes[2];
    mDatum = codes[3];
    mLinearUnit = codes[4];
    mAngularUnit = codes[5];
    mPrimeMeridian = codes[6];
    mSpheroid = codes[7];
    in >> mPrimeMeridianLongitude >> mSemiMajorAxis >> mInverseFlattening >> mAngUnitConversion >> mLinUnitConversion;
    in >> mProjectedCSName >> mProjectionName >> mGeographicCSName >> mDatumName >> mSpheroidName >> mAngUnitName
        >> mLinUnitName >> mPrimeMeridianName;
    // The result can be ignored because a stream keeps its first error status until it is reset,
    // and the return statement at the end tests it.
    ReadParameterMap(in, mParameters);

    WKTInfo& w = mWKTInfo;
    if (version > 104002) {
        qint32 pcs = 0, gcs = 0, projection = 0;
        in >> w.mPCSName >> w.mGCSName >> pcs >> gcs >> w.mProjectionName >> projection;
        w.mPCSCode = pcs;
        w.mGCSCode = gcs;
        w.mProjectionCode = projection;
        ReadNameMap(in, w.mParameters);
        qint32 linear = 0, angular = 0, datum = 0, spheroid = 0, meridian = 0;
        in >> w.mLinearUnitName >> w.mAngularUnitName >> linear >> angular >> w.mLinearUnitFactor
            >> w.mAngularUnitFactor >> w.mDatumName >> w.mSpheroidName >> datum >> spheroid >> w.mSemiMajorAxis
            >> w.mInverseFlattening >> w.mPrimeMeridianLongitude >> meridian >> w.mPrimeMeridianName;
        w.mLinearUnitCode = linear;
        w.mAngularUnitCode = angular;
        w.mDatumCode = datum;
        w.mSpheroidCode = spheroid;
        w.mPrimeMeridianCode = meridian;
    } else {
        in >> w.mPCSName >> w.mProjectionName >> w.mDatumName >> w.mSpheroidName >> w.mLinearUnitName
            >> w.mAngularUnitName >> w.mLinearUnitFactor >> w.mAngularUnitFactor >> w.mSemiMajorAxis
            >> w.mInverseFlattening >> w.mPrimeMeridianLongitude >> w.mPrimeMeridianName;
        ReadNameMap(in, w.mParameters);
    }
    if (version > 104003)
        in >> mWKTString;
    else
        mWKTString = ConstructWKTString();
    return in.status() == QDataStream::Ok;
}

// Collects everything in a local WKTInfo and applies it only after the last read succeeds, so a
// failed read leaves this object as it was.
bool KRProjectionInfo::RestoreRawLayout(QDataStream& in)
{
    WKTInfo w;
    if (!ReadRawDouble(in, w.mPrimeMeridianLongitude) || !ReadRawDouble(in, w.mSemiMajorAxis)
        || !ReadRawDouble(in, w.mInverseFlattening) || !ReadRawDouble(in, w.mAngularUnitFactor)
        || !ReadRawDouble(in, w.mLinearUnitFactor))
        return false;
    // The order of these pointers is the order in the stream. The angular unit's name comes before
    // the linear one here, the reverse of the later layouts; swapping them would raise no error
    // and merely exchange the names.
    QString* const texts[] = { &w.mPCSName,         &w.mProjectionName, &w.mDatumName,        &w.mSpheroidName,
                               &w.mAngularUnitName, &w.mLinearUnitName, &w.mPrimeMeridianName };
    for (QString* text : texts)
        if (!ReadRawText(in, *text))
            return false;
    qint32 count = 0;
    // Each parameter takes at least a 4-byte length and an 8-byte value.
    if (!ReadRaw(in, count) || count < 0)
        return false;
    const qint64 left = BytesLeft(in);
    if (left >= 0 && qint64(count) * 12 > left)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        double value = 0.0;
        if (!ReadRawText(in, name) || !ReadRawDouble(in, value))
            return false;
        // A repeated name replaces the earlier value, so the last one in the stream counts.
        w.mParameters.insert(name, value);
    }
    // Must precede ConstructWKTString, which reads the fields that this call fills in.
    SetWKTInfo(w);
    mWKTString = ConstructWKTString();
    return true;
}
