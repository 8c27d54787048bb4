/*
 * Builds a new set of kinds on each call and hands its ownership to the caller, listed in the
 * order of their codes.
 */
#include "layers/ProgramLayerKinds.h"

#include "layers/LineLayerKind.h"
#include "layers/PointLayerKind.h"
#include "layers/PolygonLayerKind.h"
#include "layers/RasterLayerKind.h"

std::vector<std::unique_ptr<LayerKind>> ProgramLayerKinds::Kinds()
{
    std::vector<std::unique_ptr<LayerKind>> kinds;
    kinds.push_back(std::make_unique<PointLayerKind>());
    kinds.push_back(std::make_unique<LineLayerKind>());
    kinds.push_back(std::make_unique<PolygonLayerKind>());
    kinds.push_back(std::make_unique<RasterLayerKind>());
    return kinds;
}
