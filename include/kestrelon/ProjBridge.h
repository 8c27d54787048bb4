#pragma once
// Our narrow door to the PROJ library: one projection made from a "+proj=…" init string, and
// single points through it in either direction (radians on the geographic side, metres on the
// planar side). Each bridge has its own PROJ context, so bridges may live on different threads;
// one bridge is used by one thread at a time.

#include "kestrelon_export.h"

#include <QString>

struct pj_ctx;
struct PJconsts;

class KESTRELON_EXPORT ProjBridge
{
public:
    explicit ProjBridge(const QString& initString);
    ~ProjBridge();
    ProjBridge(const ProjBridge&) = delete;
    ProjBridge& operator=(const ProjBridge&) = delete;

    // Null when PROJ rejects the init string; the caller deletes the bridge.
    static ProjBridge* Create(const QString& initString, QString* error = nullptr);

    bool IsValid() const { return mProjection != nullptr; }
    QString ErrorText() const { return mError; }

    // Longitude and latitude in radians to x and y in metres, in place; false when PROJ fails.
    bool Forward(double& x, double& y);
    // x and y in metres to longitude and latitude in radians, in place; false when PROJ fails.
    bool Inverse(double& x, double& y);

private:
    bool Transform(bool forward, double& x, double& y);

    pj_ctx* mContext = nullptr;
    PJconsts* mProjection = nullptr;
    QString mError;
};
