#pragma once
// Opens the protected members of the coordinate-system classes to the tests.

#include "Kestrels.h"
#include "KRProjectionInfo.h"
#include "ProjBridge.h"

#include <memory>

class KestrelsAccess : public Kestrels
{
public:
    using Kestrels::AddEastingAndNorthingFields;
    using Kestrels::AddRequiredProjField;
    using Kestrels::GetProjFields;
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
