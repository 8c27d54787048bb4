/*
 * Builds the list of import kinds that the registry starts from, pairing each importer class with
 * its filter entry, patterns and claim. The registry numbers the kinds by their place here and
 * asks them in that order, fallback kinds last.
 */
#include "importers/ProgramImporters.h"

#include "importers/DBFImporter.h"
#include "importers/GeoEasImporter.h"
#include "importers/GeodatabaseImporter.h"
#include "importers/ShapefileImporter.h"
#include "importers/XLSImporter.h"

namespace {
template <class Importer>
ImporterRegistry::Kind KindOf(const QString& entry, const QStringList& patterns,
                              std::function<bool(const QString&)> claims, bool fallback = false)
{
    ImporterRegistry::Kind kind;
    kind.filterEntry = entry;
    kind.allTypesPatterns = patterns;
    kind.claims = std::move(claims);
    // The importer is made only when a path has been claimed. The class must derive from
    // VectorFileImporter and be constructible from the path alone.
    kind.make = [](const QString& path) -> std::unique_ptr<VectorFileImporter> {
        return std::make_unique<Importer>(path);
    };
    kind.fallback = fallback;
    return kind;
}
} // namespace

std::vector<ImporterRegistry::Kind> ProgramImporters::Kinds()
{
    // Claims every path, so it is only fit for a fallback kind: without that flag the text kind,
    // third in the list, would take .dbf files and .gdb folders before their own kinds were asked.
    const auto any = [](const QString&) { return true; };
    std::vector<ImporterRegistry::Kind> kinds;
    kinds.push_back(KindOf<ShapefileImporter>(QStringLiteral("Shapefile (*.shp)"), { QStringLiteral("*.shp") },
                                              ImporterRegistry::Suffix(QStringLiteral("shp"))));
    kinds.push_back(KindOf<XLSImporter>(QStringLiteral("Excel (*.xls)"), { QStringLiteral("*.xls") },
                                        ImporterRegistry::Suffix(QStringLiteral("xls"))));
    // GEO-EAS text takes every file that no other kind claims.
    kinds.push_back(KindOf<GeoEasImporter>(QStringLiteral("Text (*.*)"),
                                           { QStringLiteral("*.txt"), QStringLiteral("*.dat") }, any, true));
    kinds.push_back(KindOf<DBFImporter>(QStringLiteral("dBase (*.dbf)"), { QStringLiteral("*.dbf") },
                                        ImporterRegistry::Suffix(QStringLiteral("dbf"))));
    // A geodatabase folder is chosen in a dialog of its own, not through the file filter.
    kinds.push_back(KindOf<GeodatabaseImporter>(QString(), {}, ImporterRegistry::Suffix(QStringLiteral("gdb"))));
    return kinds;
}
