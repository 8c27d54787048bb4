#pragma once
// The program's own kinds of layer, under the codes every project file keeps: 0 points, 1 lines,
// 2 polygons, 3 raster.

#include <memory>
#include <vector>

class LayerKind;

class ProgramLayerKinds
{
public:
    static std::vector<std::unique_ptr<LayerKind>> Kinds();
};
