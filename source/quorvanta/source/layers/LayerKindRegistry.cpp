/*
 * Keeps one process-wide list that owns the layer kinds and answers lookups by code or by
 * geography with borrowed pointers. The list is reached through Registered, which fills it with
 * the program's kinds on the first call, so they precede any kind added later. Lookups walk it
 * from the front, and a pointer stays good until its kind is unregistered.
 */
#include "layers/LayerKindRegistry.h"

#include "layers/LayerKind.h"
#include "layers/ProgramLayerKinds.h"
#include "velt_error.h"

#include <utility>
#include <vector>

namespace {
std::vector<std::unique_ptr<LayerKind>>& Registered()
{
    static std::vector<std::unique_ptr<LayerKind>> kinds = ProgramLayerKinds::Kinds();
    return kinds;
}
} // namespace

void LayerKindRegistry::Register(std::unique_ptr<LayerKind> kind)
{
    // The null test comes first, because only an existing kind can be asked for its code.
    VELT_ASSERT_MSG(kind && !Find(kind->Code()), "layer kind code taken");
    Registered().push_back(std::move(kind));
}

void LayerKindRegistry::Unregister(int code)
{
    std::vector<std::unique_ptr<LayerKind>>& kinds = Registered();
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        if ((*it)->Code() == code) {
            kinds.erase(it);
            return;
        }
}

const LayerKind* LayerKindRegistry::Find(int code)
{
    for (const std::unique_ptr<LayerKind>& kind : Registered())
        if (kind->Code() == code)
            return kind.get();
    return nullptr;
}

const LayerKind* LayerKindRegistry::ForGeography(const MGeoData& geography)
{
    for (const std::unique_ptr<LayerKind>& kind : Registered())
        if (kind->Draws(geography))
            return kind.get();
    return nullptr;
}

MMapLayer* LayerKindRegistry::NewMapLayer(MGeoData* geography)
{
    const LayerKind* kind = geography ? ForGeography(*geography) : nullptr;
    if (!kind)
        VELT_FAIL("Invalid geography");
    return kind->NewMapLayer(geography);
}

QList<const LayerKind*> LayerKindRegistry::Kinds()
{
    QList<const LayerKind*> kinds;
    for (const std::unique_ptr<LayerKind>& kind : Registered())
        kinds.append(kind.get());
    return kinds;
}
