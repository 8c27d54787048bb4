#pragma once
// The coordinate reference system of a geography: projection method, geographic and projected
// systems, datum, spheroid, prime meridian and units, each by EPSG code with its name and the
// constants a projection needs, plus the projection parameters keyed by EPSG parameter code.

#include "kestrelon_export.h"

#include "KRProjParameter.h"
#include "WKTInfo.h"

#include <QMap>
#include <QString>

#include <cstdint>

class QDataStream;
class Kestrels;

class KESTRELON_EXPORT KRProjectionInfo
{
public:
    // Integer codes: -1 not set, 0 defined by WKT text without an EPSG code, else the catalogue code.
    using EPSGDatum = int;
    using EPSGGeographicCS = int;
    using EPSGProjectedCS = int;
    using EPSGCoordTransformation = int;
    using EPSGParameter = int;
    using EPSGLinearUnit = int;
    using EPSGAngularUnit = int;
    using EPSGMeridian = int;
    using EPSGSpheroid = int;

    KRProjectionInfo();
    KRProjectionInfo(const KRProjectionInfo& other) = default;
    KRProjectionInfo& operator=(const KRProjectionInfo& other) = default;
    ~KRProjectionInfo() = default;

    EPSGCoordTransformation GetCoordTransformation() const { return mCoordTransformation; }
    EPSGGeographicCS GetGeographicCS() const { return mGeographicCS; }
    EPSGProjectedCS GetProjectedCS() const { return mProjectedCS; }
    EPSGDatum GetDatum() const { return mDatum; }
    EPSGLinearUnit GetLinearUnit() const { return mLinearUnit; }
    EPSGAngularUnit GetAngularUnit() const { return mAngularUnit; }
    EPSGMeridian GetPrimeMeridian() const { return mPrimeMeridian; }
    EPSGSpheroid GetSpheroid() const { return mSpheroid; }
    // The codes the last parsed WKT text gave its projected and geographic systems.
    int GetPCSCode() const { return mWKTInfo.mPCSCode; }
    int GetGCSCode() const { return mWKTInfo.mGCSCode; }

    double GetPrimeMeridianLongitude() const { return mPrimeMeridianLongitude; }
    double GetSemiMajorAxis() const { return mSemiMajorAxis; }
    double GetInverseFlattening() const { return mInverseFlattening; }
    double GetAngUnitConversion() const { return mAngUnitConversion; }
    double GetLinUnitConversion() const { return mLinUnitConversion; }
    void SetPrimeMeridianLongitude(double v) { mPrimeMeridianLongitude = v; }
    void SetSemiMajorAxis(double v) { mSemiMajorAxis = v; }
    void SetInverseFlattening(double v) { mInverseFlattening = v; }
    void SetAngUnitConversion(double v) { mAngUnitConversion = v; }
    void SetLinUnitConversion(double v) { mLinUnitConversion = v; }

    QString GetProjectedCSName() const { return mProjectedCSName; }
    QString GetGeographicCSName() const { return mGeographicCSName; }
    QString GetProjectionName() const { return mProjectionName; }
    QString GetDatumName() const { return mDatumName; }
    QString GetSpheroidName() const { return mSpheroidName; }
    QString GetAngUnitName() const { return mAngUnitName; }
    QString GetLinUnitName() const { return mLinUnitName; }
    QString GetPrimeMeridianName() const { return mPrimeMeridianName; }
    void SetProjectedCSName(const QString& v) { mProjectedCSName = v; }
    void SetGeographicCSName(const QString& v) { mGeographicCSName = v; }
    void SetProjectionName(const QString& v) { mProjectionName = v; }
    void SetDatumName(const QString& v) { mDatumName = v; }
    void SetSpheroidName(const QString& v) { mSpheroidName = v; }
    void SetAngUnitName(const QString& v) { mAngUnitName = v; }
    void SetLinUnitName(const QString& v) { mLinUnitName = v; }
    void SetPrimeMeridianName(const QString& v) { mPrimeMeridianName = v; }

    QString GetWKTString() const { return mWKTString; }
    void SetWKTString(const QString& text) { mWKTString = text; }
    QMap<int, KRProjParameter> GetParameters() const { return mParameters; }

    // Datum, spheroid, angular unit and prime meridian set; a projected system also a linear unit.
    bool IsValid() const;

    void AddParameter(EPSGParameter code, const KRProjParameter& parameter);
    // Named after the EPSG parameter (empty name for codes without one).
    void AddParameter(EPSGParameter code, double value);
    bool GetParameterValue(EPSGParameter code, double& value) const;

    // Catalogue setters: the code is stored first; an unknown code returns false, keeps the code
    // and leaves names and constants as they were.
    bool SetLinearUnit(EPSGLinearUnit code);
    bool SetAngularUnit(EPSGAngularUnit code);
    bool SetPrimeMeridian(EPSGMeridian code);
    bool SetSpheroid(EPSGSpheroid code);
    bool SetDatum(EPSGDatum code);
    bool SetGeographicCS(EPSGGeographicCS code);
    bool SetCoordTransformation(EPSGCoordTransformation code);
    bool SetProjectedCS(EPSGProjectedCS code);

    // Between the description's angular unit and radians; false for a unit they cannot handle.
    bool ConvertAngleToRadians(double angle, double& radians) const;
    bool ConvertAngleFromRadians(double radians, double& angle) const;

    // An angle parameter of the description in decimal degrees, whatever its angular unit.
    bool ParameterAngleToDegrees(double value, double& degrees) const;

    // Fills the description from a parsed WKT text; always true.
    bool SetWKTInfo(const WKTInfo& info);

protected:
    bool InsertParameter(const QMap<QString, double>& wktParameters, const QString& name, EPSGParameter code);
    bool SetWKTParameters(EPSGCoordTransformation method, const QMap<QString, double>& wktParameters);
    bool SetWKTProjection(const QString& name, const QMap<QString, double>& wktParameters);

    QString ConstructWKTString() const;
    QString GetGEOGCSString() const;
    QString MakeParameterString() const;
    static bool SpheroidsEqual(const KRProjectionInfo& a, const KRProjectionInfo& b);

    // The projection record of the geography stream; version as a·100000 + b·1000 + c.
    void Save(QDataStream& stream) const;
    bool Restore(QDataStream& stream, int version);

    const WKTInfo& ParsedWKTInfo() const { return mWKTInfo; }

private:
    friend class Kestrels;

    bool RestoreRawLayout(QDataStream& stream);

    EPSGCoordTransformation mCoordTransformation = -1;
    EPSGGeographicCS mGeographicCS = -1;
    EPSGProjectedCS mProjectedCS = -1;
    EPSGDatum mDatum = -1;
    EPSGLinearUnit mLinearUnit = -1;
    EPSGAngularUnit mAngularUnit = -1;
    EPSGMeridian mPrimeMeridian = -1;
    EPSGSpheroid mSpheroid = -1;
    WKTInfo mWKTInfo;
    QString mWKTString;
    double mPrimeMeridianLongitude = 0.0;
    double mSemiMajorAxis = 0.0;
    double mInverseFlattening = 0.0;
    double mAngUnitConversion = 0.0;
    double mLinUnitConversion = 0.0;
    QString mProjectedCSName;
    QString mGeographicCSName;
    QString mProjectionName;
    QString mDatumName;
    QString mSpheroidName;
    QString mAngUnitName;
    QString mLinUnitName;
    QString mPrimeMeridianName;
    QMap<int, KRProjParameter> mParameters;
};
