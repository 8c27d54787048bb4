#include "ProgramLayerKinds.h"

#include "LineLayerKind.h"
#include "PointLayerKind.h"
#include "PolygonLayerKind.h"
#include "RasterLayerKind.h"

std::vector<std::unique_ptr<LayerKind>> ProgramLayerKinds::Kinds()
{
    std::vector<std::unique_ptr<LayerKind>> kinds;
    kinds.push_back(std::make_unique<PointLayerKind>());
    kinds.push_back(std::make_unique<LineLayerKind>());
    kinds.push_back(std::make_unique<PolygonLayerKind>());
    kinds.push_back(std::make_unique<RasterLayerKind>());
    return kinds;
}
