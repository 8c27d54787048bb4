#include "KRProjectionInfo.h"

#include "KRNumberText.h"
#include "KRProjectionCatalogue.h"
#include "Kestrels.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = 0.017453292519943295;

bool UsableFactor(double factor)
{
    return std::isfinite(factor) && factor > 0.0;
}

// Reads DDD.MMSSsss (withSeconds) or DDD.MMm from the decimal digits of the value, so that the
// minutes and seconds are the digits as written ("1.5" reads 50 minutes).
double ReadSexagesimal(double x, bool withSeconds)
{
    double d = std::trunc(x);
    const double sign = x < 0 ? -1.0 : 1.0;
    const std::string text = KRNumberText::Format(x);
    const std::string::size_type point = text.find('.');
    if (point == std::string::npos || point == 0 || point + 1 >= text.size())
        return d;
    const std::string after = text.substr(point + 1);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string minutes(1, after[0]);
    minutes += (after.size() > 1 && isDigit(after[1])) ? after[1] : '0';
    d += sign * std::atoi(minutes.c_str()) / 60.0;
    if (withSeconds && after.size() >= 3) {
        std::string seconds(1, after[2]);
        if (after.size() > 3 && isDigit(after[3])) {
            seconds += after[3];
            seconds += '.';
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
    if (mDatum == -1 || mSpheroid == -1 || mAngularUnit == -1 || mPrimeMeridian == -1)
        return false;
    if (mCoordTransformation != -1 && mLinearUnit == -1)
        return false;
    return true;
}

void KRProjectionInfo::AddParameter(EPSGParameter code, const KRProjParameter& parameter)
{
    mParameters.insert(code, parameter);
}

void KRProjectionInfo::AddParameter(EPSGParameter code, double value)
{
    const KRProjectionCatalogue::ParameterName* row = KRProjectionCatalogue::FindParameterName(code);
    mParameters.insert(code, KRProjParameter(row ? QString::fromLatin1(row->name) : QString(), value));
}

bool KRProjectionInfo::GetParameterValue(EPSGParameter code, double& value) const
{
    const auto it = mParameters.constFind(code);
    if (it == mParameters.constEnd())
        return false;
    value = it->mValue;
    return true;
}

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

bool KRProjectionInfo::SetCoordTransformation(EPSGCoordTransformation code)
{
    mCoordTransformation = code;
    const KRProjectionCatalogue::Method* row = KRProjectionCatalogue::FindMethod(code);
    if (!row)
        return false;
    mProjectionName = QString::fromLatin1(row->name);
    return true;
}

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
        r = x * mAngUnitConversion;
        return true;
    default: return false;
    }
}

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
        r = x / mAngUnitConversion;
        return true;
    default: return false;
    }
}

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
    mProjectedCS = code;
    Kestrels::sSetKRError("Unknown projection code");
    return false;
}

bool KRProjectionInfo::InsertParameter(const QMap<QString, double>& wkt, const QString& name, EPSGParameter code)
{
    auto found = wkt.constFind(name);
    if (found == wkt.constEnd()) {
        QString spaced = name;
        spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
        for (auto it = wkt.constBegin(); it != wkt.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0 || it.key().compare(spaced, Qt::CaseInsensitive) == 0) {
                found = it;
                break;
            }
        }
    }
    if (found == wkt.constEnd())
        return false;
    mParameters.insert(code, KRProjParameter(name, found.value()));
    return true;
}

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
        case KRProjectionCatalogue::Step::Required:
            if (!InsertParameter(wkt, name, step.code))
                return false;
            break;
        case KRProjectionCatalogue::Step::IfPresent:
            if (wkt.contains(name))
                InsertParameter(wkt, name, step.code);
            break;
        case KRProjectionCatalogue::Step::Default:
            mParameters.insert(step.code, KRProjParameter(name, wkt.value(name, step.value)));
            break;
        case KRProjectionCatalogue::Step::Always:
            mParameters.insert(step.code, KRProjParameter(name, step.value));
            break;
        }
    }
    if (method != 9812)
        return true;

    if (wkt.contains(QStringLiteral("Azimuth"))) {
        InsertParameter(wkt, QStringLiteral("Azimuth"), 8813);
    } else {
        const char* const pointKeys[] = {"Latitude_Of_1st_Point", "Longitude_Of_1st_Point", "Latitude_Of_2nd_Point",
                                         "Longitude_Of_2nd_Point"};
        double v[4];
        for (int i = 0; i < 4; ++i) {
            const QString key = QString::fromLatin1(pointKeys[i]);
            if (!wkt.contains(key))
                return false;
            v[i] = wkt.value(key);
        }
        // Initial bearing from the first point to the second, in (-180, 180].
        const double phi1 = v[0] * kRadiansPerDegree, phi2 = v[2] * kRadiansPerDegree;
        const double dLambda = (v[3] - v[1]) * kPi / 180.0;
        const double azimuth = std::atan2(std::sin(dLambda) * std::cos(phi2),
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
