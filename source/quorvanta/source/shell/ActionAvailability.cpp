/*
 * Decides from a project's facts whether the action or menu with a given text may be enabled.
 * Enabled first looks in a hash of fixed rules, then among the registered graph kinds by menu
 * text, and allows a text that neither knows. The fixed rules thus win over a graph kind of the
 * same text. Nothing is kept between calls but the hash, which is filled at the first one.
 */
#include "shell/ActionAvailability.h"

#include "frames/GraphKindRegistry.h"

#include <QHash>

#include <functional>

namespace {

using Rule = std::function<bool(const RegistryFacts&)>;

const QHash<QString, Rule>& Rules()
{
    // Built once and const after that, so Enabled can compare an iterator from constFind with
    // constEnd of the same hash.
    static const QHash<QString, Rule> rules = [] {
        QHash<QString, Rule> r;
        const Rule notBusy = [](const RegistryFacts& f) { return !f.busy; };
        const Rule open = [](const RegistryFacts& f) { return f.projectOpen; };
        const Rule openWithVector = [](const RegistryFacts& f) { return f.projectOpen && f.vector; };
        for (const char* text :
             { "New", "Open project", "Use tabbed workspace", "Data view", "Log view",
               "Spatial weights and variogram model view", "Task manager view", "Time-synchronize views", "Reset" })
            r.insert(QString::fromLatin1(text), notBusy);
        for (const char* text : { "Save", "Save as", "Geography/data file", "Esri geodatabase", "Quorvanta 1.x file" })
            r.insert(QString::fromLatin1(text), open);
        r.insert(QStringLiteral("Spatial weight set"),
                 [](const RegistryFacts& f) { return f.projectOpen && (f.points || f.polygons); });
        for (const char* text : { "Geography", "Datasets", "Table" })
            r.insert(QString::fromLatin1(text), openWithVector);
        for (const char* text : { "Close all", "Tile", "Cascade" })
            r.insert(QString::fromLatin1(text), [](const RegistryFacts& f) { return !f.busy && f.views; });
        r.insert(QStringLiteral("Map"), [](const RegistryFacts& f) { return f.projectOpen && f.displayable; });
        for (const char* text : { "Derive new dataset", "Create matching grid" })
            r.insert(QString::fromLatin1(text),
                     [](const RegistryFacts& f) { return f.projectOpen && (f.rasterData || f.vector); });
        r.insert(QStringLiteral("Create matching raster"), openWithVector);
        r.insert(QStringLiteral("Create centroid geography"),
                 [](const RegistryFacts& f) { return f.projectOpen && f.polygons; });
        for (const char* text : { "Create spatial weight set", "Create variogram model" })
            r.insert(QString::fromLatin1(text),
                     [](const RegistryFacts& f) { return f.projectOpen && (f.points || f.polygons || f.rasterData); });
        r.insert(QStringLiteral("Methods"), [](const RegistryFacts& f) { return !f.busy && f.geographies; });
        return r;
    }();
    return rules;
}

// Whether the project holds what a graph kind's command needs.
bool Holds(const GraphKindRegistry::Needs& needs, const RegistryFacts& f)
{
    // Each need reads as an implication: an unset need passes by itself, a set one wants its fact.
    // A kind that needs values and time dependence is refused for a vector geography without
    // times: the values term passes, the time term is false.
    return f.projectOpen && (!needs.values || f.vector || f.rasterNonImage) && (!needs.objects || f.vector)
           && (!needs.timeDependent || f.timeDependent) && (!needs.displayable || f.displayable)
           && (!needs.pointsOrPolygons || f.points || f.polygons);
}

} // namespace

bool ActionAvailability::Enabled(const QString& text, const RegistryFacts& facts)
{
    // The match is exact and case-sensitive, so a renamed action needs its rule renamed too, or it
    // falls through to true.
    const auto rule = Rules().constFind(text);
    if (rule != Rules().constEnd())
        return (*rule)(facts);
    // The Graphics menu's commands follow what their kind of graph needs.
    for (const GraphKindRegistry::Kind& kind : GraphKindRegistry::Kinds())
        if (!kind.menuText.isEmpty() && kind.menuText == text)
            return Holds(kind.menuNeeds, facts);
    return true;
}
