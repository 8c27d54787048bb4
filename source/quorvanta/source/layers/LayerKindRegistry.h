#pragma once
// The kinds of layer, by the codes that layer records keep. The program's own kinds (points, lines,
// polygons, raster) are registered on first use (ProgramLayerKinds); a new kind is one LayerKind
// class and one registration.

#include <QList>

#include <memory>

class LayerKind;
class MGeoData;
class MMapLayer;

class LayerKindRegistry
{
public:
    // Adds the kind after those registered before it; a code that is taken is an internal error.
    static void Register(std::unique_ptr<LayerKind> kind);
    static void Unregister(int code);

    // The kind of the code, null when none is registered under it.
    static const LayerKind* Find(int code);
    // The first kind, in the order of registration, that draws the geography; null when none does.
    static const LayerKind* ForGeography(const MGeoData& geography);
    static QList<const LayerKind*> Kinds();
    // A new map layer of the geography's kind, its items not yet made; a geography no kind draws
    // is an internal error.
    static MMapLayer* NewMapLayer(MGeoData* geography);
};
