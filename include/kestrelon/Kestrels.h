#pragma once
// The geometry of one geography: its object chains, spatial index and coordinate system.
// It also holds the library-wide error text that ordinary failures leave behind.

#include "KRProjectionInfo.h"

#include <QString>

class Kestrels
{
public:
    // Copies at most 999 characters of the text; a longer text is cut.
    static void sSetKRError(const char* text);
    static void sClearKRError();
    // Valid until the next set or clear.
    static const char* KRError();

    // Converts one point through a projection handle (a ProjBridge made from the init string of
    // GetProjFields): forward from the description's geographic coordinates to its projected
    // linear units, inverse the other way. The point is unchanged when the projection fails.
    static bool ProjectPoint(void* projHandle, const KRProjectionInfo& projection, bool forward, double& x, double& y);

protected:
    // Forward projection with the geography's own coordinate system.
    bool ProjectPoint(double& x, double& y);

    // Appends the PROJ init string of the description; false for an unsupported method or a
    // missing parameter (the string may then hold a partial text).
    static bool GetProjFields(const KRProjectionInfo& projection, QString& initString);
    static bool AddRequiredProjField(QString& initString, const KRProjectionInfo& projection,
                                     KRProjectionInfo::EPSGParameter code, const char* fieldName);
    static bool AddEastingAndNorthingFields(QString& initString, const KRProjectionInfo& projection);

    KRProjectionInfo mProjection;

private:
    static char sKRErrorString[1000];
};
