#pragma once
// Opens the protected members of the coordinate-system classes to the tests.

#include "Kestrels.h"
#include "KRProjectionInfo.h"
#include "ProjBridge.h"

#include <proj.h>

#include <memory>
#include <string>

class KestrelsAccess : public Kestrels
{
public:
    using Kestrels::AddEastingAndNorthingFields;
    using Kestrels::AddRequiredProjField;
    using Kestrels::GetProjFields;
    using Kestrels::ProjectPoint;
};

class ProjectionAccess : public KRProjectionInfo
{
public:
    ProjectionAccess() = default;
    explicit ProjectionAccess(const KRProjectionInfo& other) : KRProjectionInfo(other) {}
    using KRProjectionInfo::ConstructWKTString;
    using KRProjectionInfo::GetGEOGCSString;
    using KRProjectionInfo::InsertParameter;
    using KRProjectionInfo::MakeParameterString;
    using KRProjectionInfo::ParsedWKTInfo;
    using KRProjectionInfo::Restore;
    using KRProjectionInfo::Save;
    using KRProjectionInfo::SetWKTParameters;
    using KRProjectionInfo::SetWKTProjection;
    using KRProjectionInfo::SpheroidsEqual;
};

// The bridge for a description, or null when it has no init string or PROJ refuses it.
inline std::unique_ptr<ProjBridge> MakeBridge(const KRProjectionInfo& projection, QString* init = nullptr)
{
    QString text;
    if (!KestrelsAccess::GetProjFields(projection, text))
        return nullptr;
    if (init)
        *init = text;
    return std::unique_ptr<ProjBridge>(ProjBridge::Create(text));
}

// PROJ's own transformation from a geographic system to a projected one, in east-north order,
// with the projected system's area of use in degrees.
class PROJReference
{
public:
    PROJReference(int baseGCS, int epsg)
    {
        ctx = proj_context_create();
        const std::string from = "EPSG:" + std::to_string(baseGCS), to = "EPSG:" + std::to_string(epsg);
        PJ* raw = proj_create_crs_to_crs(ctx, from.c_str(), to.c_str(), nullptr);
        if (raw) {
            op = proj_normalize_for_visualization(ctx, raw);
            proj_destroy(raw);
        }
        PJ* crs = proj_create(ctx, to.c_str());
        if (crs) {
            const char* name = nullptr;
            proj_get_area_of_use(ctx, crs, &west, &south, &east, &north, &name);
            proj_destroy(crs);
        }
    }
    ~PROJReference()
    {
        if (op)
            proj_destroy(op);
        proj_context_destroy(ctx);
    }
    PJ_COORD Run(PJ_DIRECTION dir, double a, double b) { return proj_trans(op, dir, proj_coord(a, b, 0, 0)); }

    PJ_CONTEXT* ctx = nullptr;
    PJ* op = nullptr;
    double west = 0, south = 0, east = 0, north = 0;
};
