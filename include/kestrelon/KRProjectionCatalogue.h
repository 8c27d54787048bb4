#pragma once
// The constant catalogues behind the coordinate-system description: units, prime meridians,
// spheroids, datums, geographic systems, projection methods with their WKT parameters.
// The rows are generated (scripts/tables/gen_crs_catalogue.py); lookup is by exact code.

#include "kestrelon_export.h"

#include <algorithm>
#include <cstddef>

class KESTRELON_EXPORT KRProjectionCatalogue
{
public:
    struct LinearUnit
    {
        int code;
        const char* name;
        double metresPerUnit;
    };
    struct AngularUnit
    {
        int code;
        const char* name;
        double radiansPerUnit;
    };
    struct Meridian
    {
        int code;
        const char* name;
        double longitude;
    };
    struct Spheroid
    {
        int code;
        const char* name;
        double semiMajorAxis;
        double inverseFlattening;
    };
    struct ParameterName
    {
        int code;
        const char* name;
    };
    struct Datum
    {
        int code;
        const char* name;
        int spheroid;
        int meridian;
    };
    struct GeographicCS
    {
        int code;
        const char* name;
        int datum;
    };

    // One step of reading a method's parameters from a WKT parameter map.
    struct Step
    {
        enum Kind { Required, IfPresent, Default, Always };
        Kind kind;
        const char* name;
        int code;
        double value; // the default of Default, the stored value of Always
    };
    struct Method
    {
        int code;
        const char* name;
        bool hasResult;
        int firstStep;
        int stepCount;
    };

    // A projection name of WKT text; standardParallels 1 or 2 restricts the row to texts with that
    // many standard parallels, 0 accepts any.
    struct WKTProjectionName
    {
        const char* name;
        int method;
        int standardParallels;
    };

    enum Table { LinearUnits, AngularUnits, Meridians, Spheroids, Datums, GeographicSystems, Methods };

    static const LinearUnit* FindLinearUnit(int code);
    static const AngularUnit* FindAngularUnit(int code);
    static const Meridian* FindMeridian(int code);
    static const Spheroid* FindSpheroid(int code);
    static const ParameterName* FindParameterName(int code);
    static const Datum* FindDatum(int code);
    static const GeographicCS* FindGeographicCS(int code);
    static const Method* FindMethod(int code);
    static const Step* Steps(const Method& method);
    static const WKTProjectionName* WKTProjectionNames(int& count);
    static int RowCount(Table table);

private:
    template <typename Row, std::size_t N>
    static const Row* FindByCode(const Row (&rows)[N], int code)
    {
        const Row* end = rows + N;
        const Row* it = std::lower_bound(rows, end, code, [](const Row& r, int c) { return r.code < c; });
        return (it != end && it->code == code) ? it : nullptr;
    }
};
